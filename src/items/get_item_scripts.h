// The stand-alone pick-up scripts. Taking the item removes the tapped object; the bottle, the
// cork, the goggles and the screwdriver are also drawn in the room, and that copy goes with it.
#pragma once
#include "items/pick_up_script.h"

class get_item_blind_key : public PickUpScript {};
class get_item_cloth : public PickUpScript {};
class get_item_fish_bait : public PickUpScript {};
class get_item_note_pc : public PickUpScript {};
class get_item_sungrass_case : public PickUpScript {};
class get_item_telescope : public PickUpScript {};
class get_item_wood_box : public PickUpScript {};

class get_item_bottle : public PickUpScript {
protected:
    void Dependencies() override;
};

class get_item_cork : public PickUpScript {
protected:
    void Dependencies() override;
};

class get_item_goggles : public PickUpScript {
protected:
    void Dependencies() override;
};

class get_item_screwdriver : public PickUpScript {
protected:
    void Dependencies() override;
};
