/*
 * Starts one endless tween for each light found among the children and leaves the motion to the
 * world's tween manager, so no per-frame code is needed.
 */
#include "flow/lite_animation.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace {

// Six seconds to `first`, six back to `second`, after half a second, again and again.
void sway(engine::World& w, engine::GameObject* lite, float first, float second) {
    w.tweens()
        .create(lite)
        ->then(6, engine::TweenManager::rotateZStep(lite, first))
        .then(6, engine::TweenManager::rotateZStep(lite, second))
        .delay(0.5)
        .ease(engine::Ease::Linear)
        .loops(-1);
}

}  // namespace

void LiteAnimation::Start() {
    struct Swing {
        const char* name;
        float first, second;
    };
    // Both swings share the end angle -20 but reach it from opposite sides: lite1 from -80, lite2
    // from 40. A missing light is logged and the other still sways.
    for (Swing s : {Swing{"lite1", -80, -20}, Swing{"lite2", 40, -20}}) {
        if (engine::GameObject* lite = gameObject()->findChild(s.name)) sway(world(), lite, s.first, s.second);
        else engine::Log::write(std::string("LiteAnimation: ") + s.name + " がありません。");
    }
}

namespace {
const engine::ClassRegistration<LiteAnimation> reg("LiteAnimation", "Component");
}
