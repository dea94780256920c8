#include "platform/ui/start_calls.h"

#include "platform/game_object.h"
#include "platform/registry.h"

namespace engine {

void StartCalls::Start() {
    auto keep = shared_from_this();
    for (auto& c : calls) c.invoke(gameObject()->path());
}

namespace {
const ClassRegistration<StartCalls> reg("StartCalls", "Component",
                                        [](auto& c) { c.field("calls", &StartCalls::calls); });
}

}  // namespace engine
