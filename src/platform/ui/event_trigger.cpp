/*
 * Runs a trigger's scene calls and then its run-time callbacks on pointer down, and reports to the
 * world when an event system is enabled or disabled.
 */
#include "platform/ui/event_trigger.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace engine {

void EventTrigger::OnPointerDown(const PointerEvent& e) {
    // Holds the trigger alive while its calls run, whatever they release.
    auto keep = shared_from_this();
    for (auto& call : onPointerDown) call.invoke(gameObject()->path());
    // Copied because a callback may register another one.
    auto cbs = callbacks_;
    for (auto& cb : cbs) cb(e);
}

void EventSystem::OnEnable() { world().eventSystemEnabled(true); }
void EventSystem::OnDisable() { world().eventSystemEnabled(false); }

namespace {
const ClassRegistration<EventTrigger> triggerReg("EventTrigger", "Component", [](auto& c) {
    c.field("onPointerDown", &EventTrigger::onPointerDown);
});
const ClassRegistration<EventSystem> systemReg("EventSystem", "Component");
}  // namespace

}  // namespace engine
