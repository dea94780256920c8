/*
 * Runs a three-digit lock and puts the open bag in place of the closed one. Solving it writes two
 * rows, its own and that of `item_note_pc`; restore looks only at its own and repeats just the
 * swap.
 */
#include "puzzles/windows/w_c_bag_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_c_bag_input_box::_Inputbox_setup_complete() {
    // The answer 8-9-2 is tied to the row `c_note_pc_input_box` being "OPEN".
    setUp({{8, 9, 2}, {{"c_note_pc_input_box", "OPEN"}}, numbered("up_st_04_no_", 0, 9), SE_TYPE::PANEL});
}

void w_c_bag_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    swapInOpenBag();
    dispose();
}

void w_c_bag_input_box::_Inputbox_success() {
    logSolved(true);
    MainController::PlaySE_mokuzai_open(world());
    setStat(row(), "OPEN");
    setStat("item_note_pc", "USED");
    addHeldItems("item_note_pc");
    // Swapped before the pop, so the lock closes onto the open bag.
    swapInOpenBag();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    dispose();
}

namespace {
const engine::ClassRegistration<w_c_bag_input_box> reg(w_c_bag_input_box::TAG, "WidgetLock", [](auto& c) {
    c.field("Delobjctes", &w_c_bag_input_box::Delobjctes);
    c.field("w_c_bag_open", &w_c_bag_input_box::w_c_bag_open);
});
}  // namespace
