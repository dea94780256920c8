// The key case's close-up: standard restore; a tap on the case opens its slider lock.
#pragma once
#include "items/item_common.h"

class item_keycase : public item_common {
public:
    // Binds the case's own button.
    void Awake() override;
    void InitTask(const std::string& stat) override;
    void onClick();
};
