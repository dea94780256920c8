// Area E, the hall: its "exit" button leads back outside, and the arrow on it pulses.
#include <cmath>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "scene/abcdefg.h"

void E::afterStartUp() {
    auto* exit = gameObject()->findChild("exit");
    auto* button = exit ? exit->getComponent<engine::Button>() : nullptr;
    if (!button) return;
    // The listener holds a reference instead of this, so a click after the area is gone does
    // nothing.
    auto self = refAs<E>();
    button->addListener([self] {
        if (auto* area = self.get()) area->exitClick();
    });
}

void E::exitClick() { switchScreenWithLogs("exitClick"); }

void E::Update() {
    auto* arrow = gameObject()->find("exit/arrow");
    if (!arrow) return;
    // Swings between 0.85 and 1.15, starting at 1.15 for time 0, with one beat every 2π/3, about
    // 2.1 units of world time. Being computed from the time, it does not drift with the frame
    // rate.
    const float pulse = 1.0f + 0.15f * static_cast<float>(std::cos(3.0 * world().time()));
    const engine::Vec3 scale = arrow->localScale();
    arrow->setLocalScale({pulse, pulse, scale.z});
}

namespace {
const engine::ClassRegistration<E> reg("E", "ABCDEFG");
}  // namespace
