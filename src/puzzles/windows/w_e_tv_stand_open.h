// The unlocked television stand and the turtle picture it shares with the locked stand: the
// turtle starts hidden and each tap shows or hides it again.
#pragma once
#include <string>

#include "platform/component.h"

namespace engine {
class GameObject;
}

// Hides the child "turtle" of `window` and binds its taps to the show / hide toggle.
void bindTurtle(engine::GameObject& window, const std::string& scriptName);

class w_e_tv_stand_open : public engine::Component {
public:
    static constexpr const char* TAG = "w_e_tv_stand_open";
    void Awake() override;
};
