/*
 * Runs a four-digit lock and the pickup of the key behind it. The setup hands over the answer and
 * its condition; solving leads to _Inputbox_success, a stored "OPEN" to restore, and both show the
 * open box and dispose of the lock. The key's tap is wired separately in Awake, so it does not
 * depend on the lock having been set up.
 */
#include "puzzles/windows/w_a_parasol_box_inputbox.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

void W_a_parasol_box_inputbox::Awake() {
    engine::Button* key = Greenkeyobj.get();
    if (!key) return;
    // The listener holds a reference instead of `this`, so a tap that arrives after the lock is
    // gone does nothing.
    key->addListener([self = refAs<W_a_parasol_box_inputbox>()] {
        if (auto* lock = self.get()) lock->onGreenKey();
    });
}

void W_a_parasol_box_inputbox::_Inputbox_setup_complete() {
    // The answer is 2-4-4-3, and it is tied to the row `item_fish_bait` being "USED".
    setUp({{2, 4, 4, 3}, {{"item_fish_bait", "USED"}}, numbered("up_st_04_no_", 0, 9), SE_TYPE::MOKUZAI});
}

void W_a_parasol_box_inputbox::onGreenKey() {
    engine::Button* key = Greenkeyobj.get();
    ItemController* box = items("onGreenKey");
    if (!key || !box) return;
    // The key's own object has to be in the list before ItemGet receives it, so that it is cleared
    // away together with the pickup.
    Delobjctes.push_back(key->gameObject()->ref());
    box->ItemGet("item_green_key", Delobjctes, true);
}

// Brings back only the result: no sound, no window closed and no row written, unlike a fresh
// solution.
void W_a_parasol_box_inputbox::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    dispose();
    showOpenBox();
}

void W_a_parasol_box_inputbox::_Inputbox_success() {
    logSolved(true);
    MainController::PlaySE_mokuzai_open(world());
    setStat(row(), "OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
    showOpenBox();
    dispose();
}

void W_a_parasol_box_inputbox::showOpenBox() {
    if (BoxOpenObj) BoxOpenObj->setActive(true);
    else log("showOpenBox", "BoxOpenObj がありません。");
}

namespace {
const engine::ClassRegistration<W_a_parasol_box_inputbox> reg(W_a_parasol_box_inputbox::TAG, "WidgetLock", [](auto& c) {
    c.inject("screenController", &W_a_parasol_box_inputbox::screenController);
    c.field("Delobjctes", &W_a_parasol_box_inputbox::Delobjctes);
    c.field("BoxOpenObj", &W_a_parasol_box_inputbox::BoxOpenObj);
    c.field("Greenkeyobj", &W_a_parasol_box_inputbox::Greenkeyobj);
});
}  // namespace
