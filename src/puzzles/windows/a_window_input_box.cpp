#include "puzzles/windows/a_window_input_box.h"

#include "data/singleton.h"
#include "flow/my_fade.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "puzzles/windows/a_window_atari.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "sound/sound_manager.h"

namespace {

// The pause between the music starting to fade and the flash; counted in real time, so a
// slowed game does not hold the player at the window.
constexpr double kFlashPause = 0.5;

SoundManager* sound(engine::World& world) { return Singleton<SoundManager>::Instance(world); }

// Lives on the flash object, which stays shown until the flash is over, while the lock
// window has already gone back to its hidden container.
engine::Routine flashAfterPause(engine::World& world, engine::Ref<myFade> fade, engine::Ref<ScreenController> screens) {
    co_await engine::waitRealSeconds(kFlashPause);
    myFade::ChainedFlash(
        fade.get(),
        [screens] {
            if (ScreenController* s = screens.get()) s->SwitchScreen();
        },
        [&world = world] {
            if (SoundManager* s = sound(world)) s->playBGM("mainbgm2");
        });
}

}  // namespace

void a_window_input_box::restore(const std::string& stat) {
    engine::GameObject* window = gameObject();
    a_window_atari* atari = nullptr;
    engine::GameObject* zone = window->findChild("a_window_atari");
    if (zone) atari = zone->getComponent<a_window_atari>();
    if (stat == "OPEN") {
        if (zone) zone->setActive(false);
        removeDoor();
        return;
    }
    // Keys inserted before the relaunch stay in their keyholes and count for the third.
    for (const a_window_atari::Key& key : a_window_atari::Keys) {
        if (statOf(key.item) != "USED") continue;
        if (auto* picture = window->findChild(key.picture)) picture->setActive(true);
        if (atari) atari->*key.flag = true;
    }
}

void a_window_input_box::_Inputbox_success() {
    logSolved(true);
    setStat(row(), "OPEN");
    removeDoor();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    myFade* fade = MyFade.get();
    if (!fade) return;
    fade->gameObject()->setActive(true);
    if (SoundManager* s = sound(world())) s->stopFadeBGM(1);
    fade->startRoutine(flashAfterPause(world(), MyFade, screenController));
}

void a_window_input_box::removeDoor() {
    if (!screenController) {
        log("removeDoor", "screenController がありません。");
        return;
    }
    for (const auto& screen : screenController->settings) {
        if (screen.name != "A") continue;
        if (engine::GameObject* page = screen.obj.get())
            if (auto* door = page->findChild("window_obj")) door->setActive(false);
        return;
    }
}

namespace {
const engine::ClassRegistration<a_window_input_box> reg(a_window_input_box::TAG, "StandaloneLock", [](auto& c) {
    c.inject("screenController", &a_window_input_box::screenController);
    c.inject("MyFade", &a_window_input_box::MyFade);
    c.field("Delobjctes", &a_window_input_box::Delobjctes);
});
}  // namespace
