/*
 * Places the dots in a centred row and gives each its own looping tween, offset by a start delay.
 */
#include "flow/loading_anim_player.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

// A step that moves the anchored position's Y to `y`.
engine::Tween::Begin anchoredY(engine::GameObject* o, float y) {
    // The tween outlives this call, so it holds the object weakly; the start height is read only
    // when the step begins.
    std::weak_ptr<engine::GameObject> w = o->weak_from_this();
    return [w, y] {
        auto obj = w.lock();
        float from = obj ? obj->rect().anchoredPosition.y : 0;
        return std::function<void(float)>([w, from, y](float t) {
            if (auto o = w.lock()) o->rect().anchoredPosition.y = engine::lerp(from, y, t);
        });
    };
}

}  // namespace

void LoadingAnimPlayer::Start() {
    const int n = static_cast<int>(circles.size());
    for (int k = 0; k < n; ++k) {
        engine::Image* img = circles[static_cast<size_t>(k)].get();
        // An empty slot still uses up its k, so the other dots keep their places and delays.
        if (!img) continue;
        engine::GameObject* dot = img->gameObject();
        // Integer division: three dots stand at -50, 0 and 50, four at -100, -50, 0 and 50.
        dot->rect().anchoredPosition = {static_cast<float>((k - n / 2) * 50), 0};
        world()
            .tweens()
            .create(dot)
            ->then(DURATION / 2, anchoredY(dot, 30))
            .then(DURATION / 2, anchoredY(dot, 0))
            .interval(DURATION)
            .delay(static_cast<double>(k) / n * DURATION)
            .loops(-1);
    }
}

namespace {
const engine::ClassRegistration<LoadingAnimPlayer> reg("LoadingAnimPlayer", "Component", [](auto& c) {
    c.field("circles", &LoadingAnimPlayer::circles);
});
}
