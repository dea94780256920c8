/*
 * Counts up while the panel is active and hides it at Limitsecound, setting the count back to 0 so
 * the next show gets its full time.
 */
#include "flow/bloker.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

void Bloker::BlokerShow() { gameObject()->setActive(true); }

void Bloker::Update() {
    addTime += static_cast<float>(world().deltaTime());
    if (addTime >= Limitsecound) {
        gameObject()->setActive(false);
        addTime = 0;
    }
}

// With 0.2 of 0.5 counted, this converts the remaining 0.3.
double Bloker::updateDueIn() const { return world().realSecondsFor(Limitsecound - addTime); }

namespace {
const engine::ClassRegistration<Bloker> reg("Bloker", "Component", [](auto& c) {
    c.field("addTime", &Bloker::addTime);
    c.field("Limitsecound", &Bloker::Limitsecound);
    c.method("BlokerShow", &Bloker::BlokerShow);
});
}  // namespace
