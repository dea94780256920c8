// The stand-alone close-up scripts of the items that only come back or go away at the start
// of the scene: the three keys of the villa window, the cloth, the cork and the goggles.
#pragma once
#include "items/held_item_script.h"

class item_blue_key : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_green_key : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_red_key : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_cloth : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_cork : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_goggles : public HeldItemScript {
protected:
    std::vector<engine::GameObject*> copies() const override;
};
