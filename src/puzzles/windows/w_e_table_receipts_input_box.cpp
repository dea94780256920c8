/*
 * Sets up a four-place lock with the answer 1, 2, 5, 0 and puts the open box in its place, both on
 * solving and on a restore with "OPEN".
 */
#include "puzzles/windows/w_e_table_receipts_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_e_table_receipts_input_box::setConditions() { conditions.Add("none", "none"); }

void w_e_table_receipts_input_box::_Inputbox_setup_complete() {
    // Counted from 0, the six names cover the values 0 to 5, so 5 is the last one.
    configure({1, 2, 5, 0}, {"up_st_12_btn_01", "up_st_12_btn_02", "up_st_12_btn_03", "up_st_12_btn_04",
                             "up_st_12_btn_05", "up_st_12_btn_06"});
}

void w_e_table_receipts_input_box::InitTask(const std::string& stat) {
    if (stat == "OPEN") replaceWinObj();
}

void w_e_table_receipts_input_box::_Inputbox_success() {
    MainController::PlaySE_mokuzai_open(world());
    setState("OPEN");
    // The same swap InitTask makes from the saved word.
    replaceWinObj();
    if (auto* w = windows("_Inputbox_success")) w->pop();
}

namespace {
const engine::ClassRegistration<w_e_table_receipts_input_box> reg(w_e_table_receipts_input_box::TAG,
                                                                  "w_input_box_common");
}
