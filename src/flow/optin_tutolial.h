// The panel of an opt-in explanation: a pair of animated hands and a button that completes it.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

class OptinTutolial : public engine::Component {
public:
    engine::ObjRef OptinWindowObj;
    engine::ObjRef TapEventObj;
    bool isTapStart = false;
    bool isOptinTutolialComplete = false;

    void Awake() override;

    // Slides the hands down; they jump back and slide again for as long as the panel lives.
    void AnimationStart();

private:
    engine::Routine HandsAnimation();
};
