/*
 * Waits for a tap with the goggles focused, uses them up, records that in two stat rows and swaps
 * this window for the view under water. The "c_sea" row is what w_c_sea::Init reads at area start.
 */
#include "puzzles/windows/w_c_in_sea_1.h"

#include "data/query_manager.h"
#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "puzzles/windows/c_in_sea_1_atari.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void w_c_in_sea_1::Awake() {
    gimmick::bindTap<w_c_in_sea_1>(*this, gameObject(), &w_c_in_sea_1::OnClick, TAG, gameObject()->name());
}

void w_c_in_sea_1::OnClick() {
    if (!gimmick::isFocused(itemController.get(), "item_goggles")) return;
    itemController->ItemUsed(gimmick::heldItem(itemController.get(), "item_goggles"));
    gimmick::writeStat(queryManager.get(), TAG, "item_goggles", "USED");
    gimmick::writeStat(queryManager.get(), TAG, "c_sea", "in_sea_2");
    // The stat word takes effect at the next area start, so the live hit zone has to be told
    // directly.
    if (c_in_sea_1_atari* zone = atari.get()) zone->isGoogleUsed = true;
    UpwinController* windows = upwinController.get();
    if (!windows) {
        gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
        return;
    }
    // Popping first makes the new view replace this window instead of stacking on top of it.
    windows->pop();
    windows->push("w_c_in_sea_2");
}

namespace {
const engine::ClassRegistration<w_c_in_sea_1> reg(w_c_in_sea_1::TAG, "Component", [](auto& c) {
    c.inject("itemController", &w_c_in_sea_1::itemController);
    c.inject("queryManager", &w_c_in_sea_1::queryManager, "QueryManager");
    c.inject("upwinController", &w_c_in_sea_1::upwinController);
    c.field("atari", &w_c_in_sea_1::atari);
    c.method("OnClick", &w_c_in_sea_1::OnClick);
});
}  // namespace
