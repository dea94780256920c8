// Pointer-down triggers: every registered callback fires when the pointer goes down on the
// object. Several triggers on one object all fire.
#pragma once
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/ui/persistent_call.h"

namespace engine {

class EventTrigger : public Component {
public:
    using Callback = std::function<void(const PointerEvent&)>;
    std::vector<PersistentCall> onPointerDown;  // from the scene file

    void addPointerDown(Callback cb) { callbacks_.push_back(std::move(cb)); }

    bool handlesPointerDown() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;

private:
    std::vector<Callback> callbacks_;
};

// The scene's input-dispatch object: while none is active, no pointer input reaches anything.
class EventSystem : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
