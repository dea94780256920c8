/*
 * Runs a panel with a completing button and a looping slide of the hands. Awake wires the button,
 * whose tap sets isOptinTutolialComplete and disables it. AnimationStart and HandsAnimation keep
 * each other going: the end of a slide starts the routine, which waits, puts the hands back and
 * begins the next slide. Awake does not start the loop, so AnimationStart has to be called once
 * for it.
 */
#include "flow/optin_tutolial.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/world.h"

namespace {
constexpr float kHandsEndY = -166;
constexpr double kHandsSlideSeconds = 2;
const engine::Vec3 kHandsStart{154, -790, 0};
}  // namespace

void OptinTutolial::Awake() {
    engine::GameObject* child = gameObject()->findChild("Button");
    auto* button = child ? child->getComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::write("OptinTutolial/Awake: （例外）Buttonが見つかりません。");
        return;
    }
    auto self = refAs<OptinTutolial>();
    auto own = button->refAs<engine::Button>();
    button->addListener([self, own] {
        if (OptinTutolial* o = self.get()) o->isOptinTutolialComplete = true;
        if (engine::Button* b = own.get()) b->setEnabled(false);
    });
}

void OptinTutolial::AnimationStart() {
    engine::GameObject* hands = gameObject()->findChild("hands");
    if (!hands) {
        engine::Log::write("OptinTutolial/AnimationStart: （例外）handsが見つかりません。");
        return;
    }
    auto self = refAs<OptinTutolial>();
    // The first slide starts wherever the hands lie; later ones start from kHandsStart. Only the
    // local y is animated.
    world().tweens().moveLocalY(hands, kHandsEndY, kHandsSlideSeconds)->onComplete([self] {
        // The Ref is tested when the slide ends, so the loop stops once the panel is gone.
        if (OptinTutolial* o = self.get()) o->startRoutine(o->HandsAnimation());
    });
}

engine::Routine OptinTutolial::HandsAnimation() {
    // The hands rest at the end of the slide; with the two-second slide, a round takes about three
    // seconds.
    co_await engine::waitSeconds(1);
    if (engine::GameObject* hands = gameObject()->findChild("hands")) hands->setLocalPosition(kHandsStart);
    AnimationStart();
    // Set after the first slide and its pause, not at the first call; later rounds just set it
    // again.
    isTapStart = true;
}

namespace {
const engine::ClassRegistration<OptinTutolial> reg("OptinTutolial", "Component", [](auto& c) {
    c.field("OptinWindowObj", &OptinTutolial::OptinWindowObj);
    c.field("TapEventObj", &OptinTutolial::TapEventObj);
    c.field("isTapStart", &OptinTutolial::isTapStart);
    c.field("isOptinTutolialComplete", &OptinTutolial::isOptinTutolialComplete);
    c.method("AnimationStart", &OptinTutolial::AnimationStart);
});
}  // namespace
