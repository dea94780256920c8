#include "puzzles/windows/water_tank_animation.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

struct AlphaFade {
    const char* child;
    float from;
    float to;
};

constexpr AlphaFade kFades[] = {{"after", 0.0f, 1.0f}};
constexpr double kFadeSeconds = 1.0;

// The last direct child of that name: the one drawn in front.
engine::GameObject* lastChildNamed(const engine::GameObject& parent, const char* name) {
    engine::GameObject* found = nullptr;
    for (const auto& c : parent.children())
        if (c->name() == name) found = c.get();
    return found;
}

}  // namespace

// A missing picture leaves the window without its fade.
void water_tank_animation::execAnimation() {
    for (const AlphaFade& fade : kFades) {
        engine::GameObject* target = lastChildNamed(*gameObject(), fade.child);
        engine::Image* image = target ? target->getComponent<engine::Image>() : nullptr;
        if (!image) continue;
        image->setAlpha(fade.from);
        engine::TweenManager& tweens = world().tweens();
        // A reopening within the second starts the fade again instead of running two at once.
        tweens.killAll(target);
        tweens.create(target)->then(kFadeSeconds, [picture = image->refAs<engine::Image>(), fade] {
            return [picture, fade](float progress) {
                if (engine::Image* i = picture.get()) i->setAlpha(fade.from + (fade.to - fade.from) * progress);
            };
        });
    }
}

namespace {
const engine::ClassRegistration<water_tank_animation> reg(water_tank_animation::TAG, "Component", [](auto& c) {
    c.method("execAnimation", &water_tank_animation::execAnimation);
});
}  // namespace
