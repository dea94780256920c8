/*
 * Drives the spotlight's alpha from the world clock on each update; without the child or its image
 * nothing happens.
 */
#include "puzzles/windows/w_f_wall_object_spotlight.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/world.h"

void w_f_wall_object_spotlight::Awake() {
    engine::GameObject* light = gameObject()->findChild("spotlight");
    spotlight = light ? light->ref() : engine::ObjRef();
}

// A period of pi seconds; the dark half of the wave shows nothing.
void w_f_wall_object_spotlight::Update() {
    engine::GameObject* light = spotlight.get();
    // cos(2t) is 1 at t = 0, falls to 0 at pi/4 and is negative until 3pi/4, where max holds the
    // alpha at 0.
    if (auto* image = light ? light->getComponent<engine::Image>() : nullptr)
        image->setAlpha(std::max(0.0f, static_cast<float>(std::cos(2.0 * world().time()))));
}

namespace {
const engine::ClassRegistration<w_f_wall_object_spotlight> reg(w_f_wall_object_spotlight::TAG, "Component");
}
