#include "puzzles/windows/w_c_note_pc_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_c_note_pc_input_box::_Inputbox_setup_complete() {
    setUp({{2, 7, 4, 8}, {{"none", "none"}}, numbered("up_st_04_no_", 0, 9), SE_TYPE::UI});
}

void w_c_note_pc_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    swapInScreen();
    dispose();
}

void w_c_note_pc_input_box::_Inputbox_success() {
    logSolved(true);
    setStat(row(), "OPEN");
    UpwinController* w = windows("_Inputbox_success");
    if (w) w->pop();
    swapInScreen();
    // Over the notebook's close-up again, now showing the unlocked screen.
    if (w) w->push(windowName(), "", true, "", "C");
    // The lock window is among the objects it disposes of: nothing may follow.
    dispose();
}

namespace {
const engine::ClassRegistration<w_c_note_pc_input_box> reg(w_c_note_pc_input_box::TAG, "WidgetLock", [](auto& c) {
    c.field("DeleteObjects", &w_c_note_pc_input_box::DeleteObjects);
    c.field("w_c_note_pc", &w_c_note_pc_input_box::w_c_note_pc);
});
}  // namespace
