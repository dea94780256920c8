// The lamp glow of the lounge: once the light switch is on it blinks with a period of pi
// seconds; before that it hides itself.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"

class QueryManager;

class f_lightup_obj : public engine::Component {
public:
    engine::Ref<QueryManager> queryManager;
    bool isLightup = false;

    void Awake() override;
    void Update() override;
    // Shows the glow and reads again whether the switch is on.
    void checkState();
};
