/*
 * Runs a lock of four sliding tiles whose result appears in an item close-up. showCount turns a
 * slot's count into a tile height; _Inputbox_success and a stored "OPEN" both go through
 * unlockCloseUp, so the open box looks the same after a reload. The stored value "AVAILABLE"
 * instead puts the still locked box back among the items.
 */
#include "puzzles/windows/w_b_wood_box_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"

namespace {
constexpr double kSlideSeconds = 0.5;
}

void w_b_wood_box_input_box::Awake() {
    SlotLock::Awake();
    if (engine::GameObject* mask = gameObject()->findChild("mask")) {
        // Names count from 1 and the array from 0: `input_disp[0]` holds "input_disp1". A tile
        // that is not found leaves its entry empty, and showCount passes over it.
        for (size_t i = 0; i < input_disp.size(); ++i)
            if (auto* tile = mask->findChild("input_disp" + std::to_string(i + 1))) input_disp[i] = tile->ref();
    } else {
        log("Awake", "「mask」がありません。タイルは動きません。");
    }
    conditions.Add("none", "none");
    getConditionsWithDict(conditions);
}

void w_b_wood_box_input_box::showCount(int i) {
    engine::GameObject* tile = input_disp[i].get();
    if (!tile) return;
    // Counts must stay within 0 to 3, or the index leaves the four heights. Counts 1, 2 and 3 read
    // entries 0, 1 and 2, giving -30, 30 and 93; count 0 has no entry before it and reads the last
    // one, -90.
    const int32_t n = Locknums[i];
    const float height = n == 0 ? potisions[3] : potisions[n - 1];
    // A quick second tap takes over from the slide still under way.
    world().tweens().killAll(tile);
    world().tweens().moveLocalY(tile, height, kSlideSeconds);
}

void w_b_wood_box_input_box::playTapSound() const { MainController::PlaySE_panel_btn(world()); }

void w_b_wood_box_input_box::restore(const std::string& stat) {
    if (stat == "OPEN") {
        unlockCloseUp();
        dispose();
    } else if (stat == "AVAILABLE") {
        if (ItemController* box = items("Init")) box->ItemGet("item_wood_box", {}, false);
    }
}

void w_b_wood_box_input_box::_Inputbox_success() {
    logSolved(false);
    MainController::PlaySE_mokuzai_open(world());
    setStat(row(), "OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
    if (UpitemController* closeUp = upitemController.get()) {
        // Closed, renamed and opened again under the same name, because the close-up on view is
        // still the locked box.
        closeUp->close();
        unlockCloseUp();
        closeUp->open("item_wood_box");
    } else {
        log("_Inputbox_success", "upitemController がありません。");
    }
    dispose();
}

// The unlocked close-up takes over the name `item_wood_box`, so whoever opens that name from now
// on gets the open box and needs no check of the lock's state.
void w_b_wood_box_input_box::unlockCloseUp() {
    if (UpitemController* closeUp = upitemController.get()) closeUp->rename("item_wood_box_unlock", "item_wood_box");
    else log("Init", "upitemController がありません。");
}

namespace {
const engine::ClassRegistration<w_b_wood_box_input_box> reg(w_b_wood_box_input_box::TAG, "SlotLock", [](auto& c) {
    c.inject("upitemController", &w_b_wood_box_input_box::upitemController);
    c.field("Delobjctes", &w_b_wood_box_input_box::Delobjctes);
});
}  // namespace
