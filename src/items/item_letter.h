// The letter's close-up: a held letter comes back into the box; a tap on the letter with the
// iron plate selected makes the iron plate 2.
#pragma once
#include "items/held_item_script.h"

class item_letter : public HeldItemScript {
public:
    // Binds the letter's own button.
    void Awake() override;
    void onClick();

protected:
    // The letter is drawn nowhere but in its close-up.
    std::vector<engine::GameObject*> copies() const override { return {}; }
};
