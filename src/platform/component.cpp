/*
 * Ties a component to its object and world: the enable callbacks and the start of routines both
 * depend on the object being active in the hierarchy.
 */
#include "platform/component.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace engine {

World& Component::world() const { return gameObject_->world(); }

const std::string& Component::className() const {
    static const std::string unknown = "Component";
    return classInfo_ ? classInfo_->name : unknown;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->world().drawingChanged();
    // While the object is inactive only the flag changes; no callback runs.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (on) {
        gameObject_->world().componentActivated(this);
    } else if (onEnableCalled_) {
        // Cleared before the call, so one activation is not answered by two OnDisable calls.
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isDestroyed();
}

RoutineHandle Component::startRoutine(Routine routine) {
    // An inactive component gets an empty handle, and the routine never reaches the world.
    if (!isActiveAndEnabled()) return {};
    return world().startRoutine(std::move(routine), this);
}

void Component::stopAllRoutines() { world().stopRoutinesOf(this); }

}  // namespace engine
