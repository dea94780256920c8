/*
 * Runs the shell lock, where a shell's count is shown by mirroring it, and gives out the red key
 * from the opened box. Success and restore both switch the buttons off and show the box; no window
 * is popped, so the key can be tapped in the same view.
 */
#include "puzzles/windows/w_d_shell_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"

void w_d_shell_input_box::Awake() {
    SlotLock::Awake();
    conditions.Add("item_goggles", "USED");
    // The listener holds a ref, not a plain this, so a tap after the lock is gone does nothing.
    if (engine::Button* key = Redkeyobj.get())
        key->addListener([self = refAs<w_d_shell_input_box>()] {
            if (auto* lock = self.get()) lock->onRedKey();
        });
}

void w_d_shell_input_box::showCount(int i) {
    engine::Button* shell = inputbtns[i].get();
    if (!shell) return;
    engine::Vec3 scale = shell->gameObject()->localScale();
    // A count of 1 sets x to -1, which flips the shell; other counts set it back to 1. The value
    // is set outright, so repeated calls do not add up.
    scale.x = Locknums[i] == 1 ? -1.0f : 1.0f;
    shell->gameObject()->setLocalScale(scale);
}

void w_d_shell_input_box::playTapSound() const { MainController::PlaySE_mokuzai_btn(world()); }

void w_d_shell_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    switchButtonsOff();
    showOpenBox();
}

void w_d_shell_input_box::_Inputbox_success() {
    switchButtonsOff();
    logSolved(false);
    setStat(row(), "OPEN");
    MainController::PlaySE_mokuzai_open(world());
    showOpenBox();
    dispose();
}

void w_d_shell_input_box::onRedKey() {
    engine::Button* key = Redkeyobj.get();
    ItemController* box = items("onRedKey");
    // Leaves before the list is touched, so a missing key or item box changes nothing.
    if (!key || !box) return;
    Delobjctes.push_back(key->gameObject()->ref());
    box->ItemGet("item_red_key", Delobjctes, true);
}

void w_d_shell_input_box::showOpenBox() {
    if (engine::GameObject* box = gameObject()->findChild("box")) box->setActive(true);
    else log("showOpenBox", "「box」がありません。");
}

namespace {
const engine::ClassRegistration<w_d_shell_input_box> reg(w_d_shell_input_box::TAG, "SlotLock", [](auto& c) {
    c.inject("screenController", &w_d_shell_input_box::screenController);
    c.field("Delobjctes", &w_d_shell_input_box::Delobjctes);
    c.field("Redkeyobj", &w_d_shell_input_box::Redkeyobj);
});
}  // namespace
