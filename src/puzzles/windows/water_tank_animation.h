// The fed-fish window: each time it opens, its "after" picture fades in.
#pragma once
#include "platform/component.h"

class water_tank_animation : public engine::Component {
public:
    static constexpr const char* TAG = "water_tank_animation";
    // Called by the window stack each time it attaches the window.
    void execAnimation();
};
