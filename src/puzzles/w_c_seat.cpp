/*
 * Swaps the seat's window for its opened one and ends the game when the right item is used. Select
 * and a stored word share InitTask.
 */
#include "puzzles/w_c_seat.h"

#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "scene/upwin_controller.h"

void w_c_seat::Select() {
    if (UpwinController* w = windows("Select")) w->pop();
    InitTask("unlock");
    // The seat keeps no stat word: the ending is told by the preference and the scene change.
    world().services().prefs->setString("ENDING", "CLEAR");
    if (FadeManager* fader = Singleton<FadeManager>::Instance()) fader->LoadScene("EndingScene", 1);
}

void w_c_seat::InitTask(const std::string& stat) {
    if (stat != "unlock") return;
    // The listed window gives up the name and w_open takes it before dispose destroys the listed
    // objects.
    replaceObj("w_c_seat", "w_c_seat_close", w_open.get());
    dispose();
}

void w_c_seat::NotSelect() { engine::Log::write("NotSelect"); }

void w_c_seat::Exception() { engine::Log::write("Exception"); }

namespace {
const engine::ClassRegistration<w_c_seat> reg(w_c_seat::TAG, "w_item_use_common");
}
