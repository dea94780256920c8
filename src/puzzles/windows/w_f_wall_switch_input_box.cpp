/*
 * Runs a four-place letter lock and replaces its own window with the open panel. Solving it closes
 * the window, lets InitTask do the swap and opens the same name again; a restore with "OPEN" makes
 * the swap alone.
 */
#include "puzzles/windows/w_f_wall_switch_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_f_wall_switch_input_box::setConditions() { conditions.Add("none", "none"); }

void w_f_wall_switch_input_box::_Inputbox_setup_complete() {
    // Counted from 0 in this list, the answer reads b, t, r, l; reordering the names would change
    // it.
    configure({1, 7, 6, 4}, {"up_st_13_btn_a", "up_st_13_btn_b", "up_st_13_btn_e", "up_st_13_btn_j", "up_st_13_btn_l",
                             "up_st_13_btn_o", "up_st_13_btn_r", "up_st_13_btn_t"});
}

void w_f_wall_switch_input_box::InitTask(const std::string& stat) {
    if (stat == "OPEN") replaceObj("w_f_wall_switch_input_box", "w_f_wall_switch_input_box_close", w_open.get());
}

void w_f_wall_switch_input_box::_Inputbox_success() {
    setState("OPEN");
    MainController::PlaySE_mokuzai_open(world());
    auto* w = windows("_Inputbox_success");
    if (w) w->pop();
    InitTask("OPEN");
    // The open panel now carries this window's name.
    if (w) w->push("w_f_wall_switch_input_box");
}

namespace {
const engine::ClassRegistration<w_f_wall_switch_input_box> reg(w_f_wall_switch_input_box::TAG, "w_input_box_common");
}
