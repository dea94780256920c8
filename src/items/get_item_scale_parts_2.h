// The second scale part, taken out of the opened wooden box in its close-up: the wooden box is
// used up on the way.
#pragma once
#include "items/get_item_common.h"

class get_item_scale_parts_2 : public get_item_common {
public:
    // The wooden box icon found in the item box.
    engine::ObjRef box_item;

    void OptionalTask() override;
};
