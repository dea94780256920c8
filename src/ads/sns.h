// A share or follow button: opens the account page of a social network or messaging app,
// shares the game, or both (page first).
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Button;
}
class Utilitie;

class Sns : public engine::Component {
public:
    std::string snstype;  // "line" or "twitter"
    std::string message;  // kept for the scenes; the share text is the game's own
    bool isOpen = false;
    bool isSend = false;
    engine::Ref<engine::Button> myBtn;  // the own button when the scene names none
    engine::Ref<Utilitie> utilitie;

    void Awake() override;

private:
    void pressed();
};
