/*
 * Runs the reheater's lock and uses up its memo on solving. Success saves the states, closes the
 * window, has InitTask swap in the open panel and reopens it; a restore with "OPEN" goes through
 * InitTask alone.
 */
#include "puzzles/windows/w_g_reheater_input_box.h"

#include "data/main_controller.h"
#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_g_reheater_input_box::setConditions() { conditions.Add("item_reheater_memo", "AVAILABLE"); }

// Each of 0 to 3 comes once, as a tap order needs, and no picture names are passed.
void w_g_reheater_input_box::_Inputbox_setup_complete() { configure({3, 0, 2, 1}); }

void w_g_reheater_input_box::InitTask(const std::string& stat) {
    if (stat != "OPEN") return;
    replaceObj("w_g_reheater_input_box", "w_g_reheater_input_box_close", w_open.get());
    dispose();
}

void w_g_reheater_input_box::_Inputbox_success() {
    setState("OPEN");
    MainController::PlaySE_mokuzai_btn(world());
    // Saved as used, so the memo's word no longer matches the condition above.
    if (queryManager) queryManager->UpdObjectData("item_reheater_memo", "USED");
    consumeHeldItems("item_reheater_memo", false);
    auto* w = windows("_Inputbox_success");
    if (w) w->pop();
    InitTask("OPEN");
    // The open panel now carries this window's name.
    if (w) w->push("w_g_reheater_input_box");
}

namespace {
const engine::ClassRegistration<w_g_reheater_input_box> reg(w_g_reheater_input_box::TAG, "w_input_box_common");
}
