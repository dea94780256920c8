// What the pick-up scripts share: the list of objects that disappear when the item lying in the
// scene is taken. The tap handling hands `DeleteObjects` to the item box, which destroys them.
#pragma once
#include "items/item_script_base.h"

class PickUpScript : public ItemScriptBase {
public:
    engine::ObjList DeleteObjects;

    // When the script first becomes active.
    void Awake() override { Dependencies(); }

protected:
    // Fills `DeleteObjects`: the script's own object first.
    virtual void Dependencies();
    // Adds the copy of the item drawn in the room, when there is one.
    void addRoomCopy(engine::GameObject* copy);
};
