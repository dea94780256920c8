/*
 * Works out the position afresh from the world clock on each update instead of adding steps, so
 * uneven frames cause no drift.
 */
#include "flow/maker_rotate.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"

// Overwrites speed and radius, so values set before this have no effect.
void makerRotate::Start() {
    speed = 2;
    radius = 200;
    defPosition = gameObject()->localPosition();
}

void makerRotate::Update() {
    double t = world().time();
    x = static_cast<float>(std::sin(t * speed) * radius);
    y = static_cast<float>(std::cos(t * speed) * radius);
    gameObject()->setLocalPosition({defPosition.x + x, defPosition.y + y, 0});
}

namespace {
const engine::ClassRegistration<makerRotate> reg("makerRotate", "Component");
}  // namespace
