/*
 * Runs a four-digit lock with the iron plate as its condition, and uses the plate up on solving.
 * InitTask does the window swap for both a solved lock and a restore.
 */
#include "puzzles/windows/w_e_wine_cellar_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_e_wine_cellar_input_box::setConditions() { conditions.Add("item_iron_plate2", "AVAILABLE"); }

void w_e_wine_cellar_input_box::_Inputbox_setup_complete() {
    // The pictures stand in digit order, so 7 is both the place in the list and the digit shown.
    configure({7, 1, 5, 3}, {"up_st_04_no_0", "up_st_04_no_1", "up_st_04_no_2", "up_st_04_no_3", "up_st_04_no_4",
                             "up_st_04_no_5", "up_st_04_no_6", "up_st_04_no_7", "up_st_04_no_8", "up_st_04_no_9"});
}

void w_e_wine_cellar_input_box::InitTask(const std::string& stat) {
    if (stat == "OPEN") replaceObj("w_e_wine_cellar", "w_e_wine_cellar_close", w_open.get());
}

void w_e_wine_cellar_input_box::_Inputbox_success() {
    setState("OPEN");
    playSE("woodlock");
    consumeHeldItems("item_iron_plate2", true);
    // The swap is done before the lock's window closes.
    InitTask("OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
}

namespace {
const engine::ClassRegistration<w_e_wine_cellar_input_box> reg(w_e_wine_cellar_input_box::TAG, "w_input_box_common");
}
