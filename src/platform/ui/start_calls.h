// Calls set in a scene file that run once, when the scene has started: the scene's way of
// saying "the room is ready" to a controller.
#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/ui/persistent_call.h"

namespace engine {

class StartCalls : public Component {
public:
    std::vector<PersistentCall> calls;
    void Start() override;
};

}  // namespace engine
