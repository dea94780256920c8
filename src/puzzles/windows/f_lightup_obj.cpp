/*
 * Blinks or hides an image according to the row `f_swich_input_box`. checkState reads the row into
 * `isLightup` and Update works from that copy, so a switch turned on later takes effect only when
 * checkState is called again.
 */
#include "puzzles/windows/f_lightup_obj.h"

#include <algorithm>
#include <cmath>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/world.h"

void f_lightup_obj::Awake() { checkState(); }

void f_lightup_obj::checkState() {
    gameObject()->setActive(true);
    isLightup = queryManager && queryManager->GetObjectData("f_swich_input_box") == "OPEN";
}

void f_lightup_obj::Update() {
    if (!isLightup) {
        // Hidden, it gets no more frames until checkState shows it again.
        gameObject()->setActive(false);
        return;
    }
    // The negative half of the cosine is cut to 0, so the glow is dark for half of each period:
    // time 0 gives alpha 1, pi/4 gives 0, and pi/2 gives -1, which becomes 0.
    if (auto* image = gameObject()->getComponent<engine::Image>())
        image->setAlpha(std::max(0.0f, static_cast<float>(std::cos(2.0 * world().time()))));
}

namespace {
const engine::ClassRegistration<f_lightup_obj> reg("f_lightup_obj", "Component", [](auto& c) {
    c.inject("queryManager", &f_lightup_obj::queryManager, "QueryManager");
    c.field("isLightup", &f_lightup_obj::isLightup);
    c.method("checkState", &f_lightup_obj::checkState);
});
}  // namespace
