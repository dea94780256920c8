// The touch blocker: a full-screen transparent panel that swallows taps for half a second
// while the view changes.
#pragma once
#include "platform/component.h"

class Bloker : public engine::Component {
public:
    float addTime = 0;
    float Limitsecound = 0.5f;
    void BlokerShow();
};
