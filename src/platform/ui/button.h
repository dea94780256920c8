// A pressable control. Listeners set in the scene file and listeners added at run time are
// kept apart, so the game can remove its own without touching the scene's.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ui/persistent_call.h"

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    std::vector<PersistentCall> onClick;  // from the scene file

    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t runtimeListenerCount() const { return listeners_.size(); }
    // Runs the listeners as a click would.
    void click();

    bool handlesPointerDown() const override { return true; }
    bool handlesClick() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
