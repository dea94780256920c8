/*
 * Sets up the four-light lock and, once it is solved, shows the table's open drawer straight away.
 * Success writes two stat rows: the lock's own, and "c_table", from which the table window
 * rebuilds the drawer at a later area start.
 */
#include "puzzles/windows/w_c_fish_born_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_c_fish_born_input_box::_Inputbox_setup_complete() {
    setUp({{2, 3, 0, 1}, {{"none", "none"}}, numbered("up_st_10_light_", 1, 4), SE_TYPE::PANEL});
}

void w_c_fish_born_input_box::_Inputbox_success() {
    logSolved(true);
    setStat(row(), "OPEN");
    setStat("c_table", "box2_open");
    openDrawer();
    if (auto* w = windows("_Inputbox_success")) w->pop();
}

void w_c_fish_born_input_box::openDrawer() {
    UpwinController* w = windows("_Inputbox_success");
    engine::GameObject* table = w && w->WinC ? w->WinC->findChild("w_c_table") : nullptr;
    if (!table) {
        log("_Inputbox_success", "「WinC/w_c_table」がありません。");
        return;
    }
    // The hit zone goes off as the drawer comes on, the same pair of changes w_c_table::InitTask
    // makes for "box2_open".
    if (auto* atari = table->findChild("c_table_atari")) atari->setActive(false);
    if (auto* drawer = table->findChild("c_table_open")) drawer->setActive(true);
}

namespace {
const engine::ClassRegistration<w_c_fish_born_input_box> reg(w_c_fish_born_input_box::TAG, "WidgetLock", [](auto& c) {
    c.field("Delobjctes", &w_c_fish_born_input_box::Delobjctes);
});
}  // namespace
