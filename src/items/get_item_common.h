// The base pick-up script: taking the item removes its own object; taken from inside an item
// close-up, `OptionalTask` runs first.
#pragma once
#include "items/pick_up_script.h"

class get_item_common : public PickUpScript {
public:
    // Called by the item close-up just before the item is taken.
    virtual void OptionalTask();
};
