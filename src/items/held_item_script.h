// A stand-alone close-up script with its own removal list: when its item was taken or used up,
// the copies of the item drawn in the windows and the room go, and a taken item goes back into
// the box with the list.
#pragma once
#include <vector>

#include "items/item_script.h"

class HeldItemScript : public ItemScript {
public:
    engine::ObjList Delobjctes;

    void InitTask(const std::string& stat) override;

protected:
    // The item's copies, looked up when the stat word is applied.
    virtual std::vector<engine::GameObject*> copies() const = 0;
};
