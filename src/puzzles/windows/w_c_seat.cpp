#include "puzzles/windows/w_c_seat.h"

#include "data/singleton.h"
#include "flow/bloker.h"
#include "flow/fade_manager.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "scene/room_feedback.h"
#include "scene/upwin_controller.h"
#include "sound/sound_manager.h"

void w_c_seat::Select() {
    if (unlocking_) return;
    unlocking_ = true;
    startRoutine(unlockMoment());
}

engine::Routine w_c_seat::unlockMoment() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) sound->playSE(room_feedback::KEY_TURN_SE, 0);
    // Taps during the turn are swallowed, so that nothing else starts before the ending.
    if (Bloker* bloker = world().findComponent<Bloker>()) bloker->BlokerShow();
    if (engine::GameObject* lock = gameObject()->findChild("keylock"))
        world().tweens().rotateZ(lock, UNLOCK_TURN, UNLOCK_SECONDS);
    co_await engine::waitSeconds(UNLOCK_SECONDS);
    if (UpwinController* w = windows("Select")) w->pop();
    InitTask("unlock");
    // The seat keeps no stat word: the ending is told by the preference and the scene change.
    world().services().prefs->setString("ENDING", "CLEAR");
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("EndingScene", 1);
}

void w_c_seat::InitTask(const std::string& stat) {
    if (stat != "unlock") return;
    replaceObj("w_c_seat", "w_c_seat_close", w_open.get());
    dispose();
}

void w_c_seat::NotSelect() { engine::Log::write("NotSelect"); }

void w_c_seat::Exception() { engine::Log::write("Exception"); }

namespace {
const engine::ClassRegistration<w_c_seat> reg(w_c_seat::TAG, "w_item_use_common");
}
