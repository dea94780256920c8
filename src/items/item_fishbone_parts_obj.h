// The fish-bone parts lying in the opened fish sculpture: a tap on them takes them, with the
// removal list of the pick-up script on the same object.
#pragma once
#include "items/item_script_base.h"

class item_fishbone_parts_obj : public ItemScriptBase {
public:
    // Binds the object's own button.
    void Awake() override;
    void onClick();
};
