// The engine's bookkeeping for a started routine.
#pragma once
#include <memory>

#include "platform/routine.h"

namespace engine {

class Component;

struct RoutineState {
    Routine routine;
    std::weak_ptr<Component> owner;
    bool owned = false;  // an owner that is gone ends the routine
    bool cancelled = false;
    bool running = false;  // being resumed right now: destroy only after it returns
};

}  // namespace engine
