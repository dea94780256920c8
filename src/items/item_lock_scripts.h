// The stand-alone close-up scripts of the items that carry a code lock: a tap on the close-up's
// "atari" opens the lock's window over the close-up.
#pragma once
#include "items/held_item_script.h"

class item_note_pc : public HeldItemScript {
public:
    void Awake() override;
    void onClick();

protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_sungrass_case : public HeldItemScript {
public:
    void Awake() override;
    void onClick();

protected:
    std::vector<engine::GameObject*> copies() const override;
};

class item_wood_box : public HeldItemScript {
public:
    void Awake() override;
    void onClick();

protected:
    std::vector<engine::GameObject*> copies() const override;
};
