// The tracking-consent step of the ad start-up. This platform asks for no consent, so the
// step completes as soon as it is added.
#pragma once
#include "platform/component.h"

class AppTracking : public engine::Component {
public:
    bool idfaComplete = false;

    void Awake() override;
    void Check();
};
