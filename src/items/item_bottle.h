// The bottle's close-up: restores the bottle from its stat word; a tap on its neck with the
// cork selected uses both up and hands out the letter that was inside.
#pragma once
#include <vector>

#include "items/item_script.h"

class item_bottle : public ItemScript {
public:
    engine::ObjList DeleteObjects;
    // The letter's close-up object, handed to the item box.
    engine::ObjRef item_letter;

    // Binds the neck ("atari").
    void Awake() override;
    void InitTask(const std::string& stat) override;
    void onClick();
};
