// The touch blocker: a full-screen transparent panel that swallows taps for half a second
// while the view changes.
#pragma once
#include "platform/component.h"

class Bloker : public engine::Component {
public:
    float addTime = 0;
    float Limitsecound = 0.5f;

    // Its Update only counts the time up; hiding the panel says so itself.
    Bloker() { updateLeavesDrawingAlone_ = true; }

    // Shows the panel; a show while it is already up does not restart the half second.
    void BlokerShow();
    void Update() override;
    double updateDueIn() const override;
};
