/*
 * Gives the symbol lock its condition, answer and five button pictures, and swaps the desk window
 * once it is solved. _Inputbox_success stores "OPEN"; InitTask later reads that value and repeats
 * the swap without the sound or the pop.
 */
#include "puzzles/windows/w_b_desk_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_b_desk_input_box::setConditions() { conditions.Add("item_telescope", "USED"); }

void w_b_desk_input_box::_Inputbox_setup_complete() {
    configure({2, 3, 1, 4},
              {"up_st_07_btn_01", "up_st_07_btn_02", "up_st_07_btn_03", "up_st_07_btn_04", "up_st_07_btn_05"});
}

void w_b_desk_input_box::InitTask(const std::string& stat) {
    if (stat != "OPEN") return;
    replaceWinObj();
    dispose();
}

void w_b_desk_input_box::_Inputbox_success() {
    setState("OPEN");
    MainController::PlaySE_mokuzai_open(world());
    // Done before the pop, so the open drawer is already in place when the lock closes.
    replaceWinObj();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    dispose();
}

namespace {
const engine::ClassRegistration<w_b_desk_input_box> reg(w_b_desk_input_box::TAG, "w_input_box_common");
}
