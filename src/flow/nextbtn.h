// A button that leaves for the next stage; it goes dead on the first tap.
#pragma once
#include "platform/component.h"

namespace engine {
class Button;
}

class Nextbtn : public engine::Component {
public:
    engine::Ref<engine::Button> myBtn;

    // Wired when the button first becomes active, so a tap in its first frame already counts.
    void Awake() override;
};
