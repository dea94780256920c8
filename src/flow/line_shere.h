// The follow window of the messaging app: its "OpenBtn" (or, in a window without one, a tap
// on the window) opens the account page; "ShareBtn" shares the game with its picture and
// "MailBtn" writes to support, where the window has them; "Close" hides it again (and, in the
// game scene, brings back the menu's rectangle banner).
#pragma once
#include "platform/component.h"
#include "platform/value.h"

namespace engine {
class Button;
}

class LineShere : public engine::Component {
public:
    engine::ObjRef LineWindow;
    engine::Ref<engine::Button> LinePush;
    engine::Ref<engine::Button> CloseBtn;

    void Awake() override;

private:
    void closePressed();
    void wireChild(const char* name, void (*action)(engine::World&));
};
