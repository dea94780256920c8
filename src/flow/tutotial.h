// The two-page tutorial panel, created from the template "Tutorial" under "UI". The pages sit
// side by side in `bgFrame`; every slide disables the buttons until it has ended, so taps
// cannot queue a second slide. A button that would do nothing on the page shown ("previous"
// on page 1, "next" on the last page or in the first-pickup pattern) is dead and looks it.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

namespace engine {
class Button;
}

class Tutotial : public engine::Component {
public:
    engine::ObjRef bgFrame;
    engine::Ref<engine::Button> nextbtn, prevbtn, closebtn;

    // The panel is made and then told its pattern in one go; the buttons are wired here,
    // before any tap can reach them.
    void Awake() override;

    // The first-pickup tutorial: page 1 only, the next button stays dead.
    void Nextbtnhide();
    // Straight to page 2.
    void patarn2Show();

private:
    void slideTo(float x);
    void setButtons(bool on);
    void close();
    bool nextHidden_ = false;
    bool onPage2_ = false;
};
