/*
 * Runs a lock of four marks, answer 5-1-4-2, and swaps in the open case. A fresh solution stores
 * "OPEN", plays the sound and closes the lock window; restore acts on that stored value alone and
 * does only the swap and the dispose.
 */
#include "puzzles/windows/w_c_case_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_c_case_input_box::_Inputbox_setup_complete() {
    setUp({{5, 1, 4, 2}, {{"none", "none"}}, numbered("up_st_03_mark_", 1, 6), SE_TYPE::PANEL});
}

void w_c_case_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    swapInOpenCase();
    dispose();
}

void w_c_case_input_box::_Inputbox_success() {
    logSolved(true);
    MainController::PlaySE_mokuzai_open(world());
    setStat(row(), "OPEN");
    // Runs ahead of the pop, so the case is already open when the lock window goes.
    swapInOpenCase();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    dispose();
}

namespace {
const engine::ClassRegistration<w_c_case_input_box> reg(w_c_case_input_box::TAG, "WidgetLock", [](auto& c) {
    c.field("Delobjctes", &w_c_case_input_box::Delobjctes);
    c.field("w_c_case_open", &w_c_case_input_box::w_c_case_open);
});
}  // namespace
