/*
 * Runs a five-place safe lock whose conditions are words from three other puzzles. Solving it
 * saves "OPEN" and then calls the restore step itself, so a live opening and a restart swap the
 * storage window in the same way.
 */
#include "puzzles/windows/w_e_wall_strage_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_e_wall_strage_input_box::setConditions() {
    // w_g_bathtub restores from "g_bathtub_2" and w_g_window saves "g_blind_2"; a change there
    // must be made here too.
    conditions.Add("g_bathtub", "g_bathtub_2");
    conditions.Add("f_swich_input_box", "OPEN");
    conditions.Add("g_window", "g_blind_2");
}

void w_e_wall_strage_input_box::_Inputbox_setup_complete() {
    configure({4, 2, 5, 3, 6}, {"mark_st_14_00", "mark_st_14_01", "mark_st_14_02", "mark_st_14_03", "mark_st_14_04",
                                "mark_st_14_05", "mark_st_14_06"});
}

void w_e_wall_strage_input_box::InitTask(const std::string& stat) {
    if (stat == "OPEN") replaceObj("w_e_wall_strage", "w_e_wall_strage_close", w_open.get());
}

void w_e_wall_strage_input_box::_Inputbox_success() {
    playSE("kinko_open");
    setState("OPEN");
    InitTask("OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
}

namespace {
const engine::ClassRegistration<w_e_wall_strage_input_box> reg(w_e_wall_strage_input_box::TAG, "w_input_box_common");
}
