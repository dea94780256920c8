// The iron plate's close-up: standard restore; a tap on the plate with the letter selected
// makes the iron plate 2.
#pragma once
#include "items/item_common.h"

class item_iron_plate : public item_common {
public:
    // Binds the plate's own button.
    void Awake() override;
    void InitTask(const std::string& stat) override;
    void onClick();
};
