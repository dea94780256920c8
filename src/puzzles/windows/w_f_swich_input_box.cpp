/*
 * Runs the eight-place switch lock. Solving it saves "OPEN", has the lounge's lamp check its state
 * and swaps the dark wall object for the lit one. A restore with "OPEN" repeats the swap, fills
 * the button displays with the solved row and puts the cover up. currentStatus carries the
 * restored word to _Inputbox_success, so InitTask must have run before the lock can react.
 */
#include "puzzles/windows/w_f_swich_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "puzzles/windows/f_lightup_obj.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

namespace {
// The switch pictures of the solved row, one per button display.
constexpr int kSolvedRow[8] = {1, 0, 4, 4, 2, 2, 2, 1};
// The lounge's place in the screen list.
constexpr size_t kLoungeScreen = 5;
}  // namespace

void w_f_swich_input_box::setConditions() { conditions.Add("none", "none"); }

void w_f_swich_input_box::_Inputbox_setup_complete() {
    // The same eight numbers stand in kSolvedRow; change both together, or a restored panel shows
    // a wrong row.
    configure({1, 0, 4, 4, 2, 2, 2, 1}, {"up_st_11_btn_a_01", "up_st_11_btn_a_02", "up_st_11_btn_a_03",
                                         "up_st_11_btn_a_04", "up_st_11_btn_a_05", "up_st_11_btn_a_06"});
}

void w_f_swich_input_box::InitTask(const std::string& stat) {
    currentStatus = stat;
    if (stat != "OPEN") return;
    replaceObj("w_f_wall_object", "w_f_wall_object_none", w_open.get());
    dispose();
    showSolvedRow();
    if (blocker) blocker->setActive(true);
}

void w_f_swich_input_box::showSolvedRow() {
    // Stops at the shorter list; a display without an image is skipped and the others keep their
    // places.
    for (size_t i = 0; i < btndisps.size() && i < std::size(kSolvedRow); ++i) {
        auto* disp = btndisps[i].get();
        auto* image = disp ? disp->getComponent<engine::Image>() : nullptr;
        if (!image) continue;
        size_t picture = static_cast<size_t>(kSolvedRow[i]);
        // The row's highest number is 4, so five sprites are needed.
        if (picture < btnsprites.size()) image->sprite = btnsprites[picture];
        else log("InitTask", "btnsprites に " + std::to_string(picture) + " 番の画像がありません。");
    }
}

void w_f_swich_input_box::_Inputbox_success() {
    if (currentStatus != "NOT_OPEN") return;
    MainController::PlaySE_panel_btn(world());
    setState("OPEN");
    // Comes after setState, so the lamp checks with the new word set.
    lightUp();
    replaceObj("w_f_wall_object", "w_f_wall_object_none", w_open.get());
    if (auto* w = windows("_Inputbox_success")) {
        w->pop();
        w->push("w_f_wall_object");
    }
}

void w_f_swich_input_box::lightUp() {
    if (!screenController) return;
    const auto& screens = screenController->settings;
    // Index 5 exists in both accepted sizes; with another count the lamp is left alone.
    if (screens.size() != 6 && screens.size() != 7) return;
    engine::GameObject* lounge = screens[kLoungeScreen].obj.get();
    engine::GameObject* glow = lounge ? lounge->findChild("f_lightup_obj") : nullptr;
    if (auto* lamp = glow ? glow->getComponent<f_lightup_obj>() : nullptr) lamp->checkState();
}

namespace {
const engine::ClassRegistration<w_f_swich_input_box> reg(w_f_swich_input_box::TAG, "w_input_box_common", [](auto& c) {
    c.field("currentStatus", &w_f_swich_input_box::currentStatus);
    c.field("btndisps", &w_f_swich_input_box::btndisps);
    c.field("btnsprites", &w_f_swich_input_box::btnsprites);
    c.field("blocker", &w_f_swich_input_box::blocker);
});
}  // namespace
