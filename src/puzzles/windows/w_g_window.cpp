/*
 * Swaps the window for its open version and shows or hides the blind on screen G to match the
 * saved word. Select saves "g_blind_2" and then reuses InitTask, the same step a restore takes.
 */
#include "puzzles/windows/w_g_window.h"

#include "platform/registry.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

namespace {

void showBlind(const ScreenController* screens, bool shown) {
    if (engine::GameObject* blind = gimmick::screenChild(screens, "G", "blind_obj")) blind->setActive(shown);
}

}  // namespace

void w_g_window::Select() {
    setItemState("USED");
    setWinState("g_blind_2");
    UpwinController* w = windows("Select");
    if (w) w->pop();
    InitTask("g_blind_2");
    if (w) w->push("w_g_window");
}

void w_g_window::InitTask(const std::string& stat) {
    if (stat == "g_blind_2") {
        showBlind(screenController.get(), true);
        replaceObj("w_g_window", "w_g_window_blind_1", w_open.get());
        dispose();
    } else if (stat == "g_blind_1") {
        // This word hides the blind and keeps the window; other words change nothing.
        showBlind(screenController.get(), false);
    }
}

namespace {
const engine::ClassRegistration<w_g_window> reg(w_g_window::TAG, "w_item_use_common");
}
