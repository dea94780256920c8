// Runs a routine independently of the object that started it: one step during the call,
// then one step on every following frame, whatever the step waits for. Routines that must
// survive the closing of their window wait by checking again on later frames.
#pragma once
#include "platform/component.h"
#include "platform/routine.h"

class GlobalCoroutine : public engine::Component {
public:
    static void Go(engine::World& world, engine::Routine routine);

    void Update() override;

private:
    engine::Routine routine_;
};
