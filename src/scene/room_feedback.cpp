#include "scene/room_feedback.h"

#include <cmath>

#include "data/singleton.h"
#include "flow/toast.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace room_feedback {

namespace {

void play(engine::World& world, const char* effect) {
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world)) sound->playSE(effect, 0);
}

void log(const std::string& operation, const std::string& message) {
    engine::Log::write("RoomFeedback/" + operation + ": （通常）" + message);
}

}  // namespace

void windowOpened(engine::World& world, engine::GameObject* window) {
    if (!window) return;
    play(world, WINDOW_OPEN_SE);
    log("windowOpened", window->name());
    std::weak_ptr<engine::GameObject> weak = window->weak_from_this();
    window->setLocalScale({WINDOW_START_SCALE, WINDOW_START_SCALE, 1});
    world.tweens().create(window)->ease(engine::Ease::OutQuad).then(WINDOW_GROW_SECONDS, [weak] {
        return std::function<void(float)>([weak](float t) {
            const float s = WINDOW_START_SCALE + (1 - WINDOW_START_SCALE) * t;
            if (auto o = weak.lock()) o->setLocalScale({s, s, 1});
        });
    });
}

void locked(engine::World& world, engine::GameObject* lock) {
    play(world, LOCKED_SE);
    Toast::Show(world, LOCKED_TEXT);
    if (!lock) return;
    log("locked", lock->name());
    LockShake* shake = lock->getComponent<LockShake>();
    if (!shake) shake = lock->addComponent<LockShake>();
    shake->restart();
}

void nothingHappens(engine::World& world) {
    play(world, NOTHING_SE);
    Toast::Show(world, NOTHING_TEXT);
    log("nothingHappens", NOTHING_TEXT);
}

void dontGoTogether(engine::World& world) {
    play(world, NOTHING_SE);
    Toast::Show(world, MISMATCH_TEXT);
    log("dontGoTogether", MISMATCH_TEXT);
}

void look(engine::World& world, const std::string& text) {
    play(world, NOTHING_SE);
    if (!text.empty()) Toast::Show(world, text);
    log("look", text);
}

}  // namespace room_feedback

void LockShake::restart() {
    if (!shaking()) restX_ = gameObject()->localPosition().x;
    left_ = SECONDS;
}

void LockShake::Update() {
    if (!shaking()) return;
    left_ = std::max(0.0, left_ - world().deltaTime());
    auto p = gameObject()->localPosition();
    // Three swings that die away, ending at rest.
    const double done = 1 - left_ / SECONDS;
    const float offset = left_ > 0 ? AMPLITUDE * static_cast<float>((1 - done) * std::sin(done * 6 * M_PI)) : 0;
    gameObject()->setLocalPosition({restX_ + offset, p.y, p.z});
}

namespace {
const engine::ClassRegistration<LockShake> reg("LockShake", "Component");
}
