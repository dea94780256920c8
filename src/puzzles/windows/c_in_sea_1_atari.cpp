/*
 * Opens one of two views of the sea and spends `item_goggles` the first time they are used here.
 * `isGoogleUsed` is the latch between the two states: it is tested before the focused item, so
 * later taps need no item and write nothing. The flag is also registered as a field, next to the
 * rows that OnClick writes.
 */
#include "puzzles/windows/c_in_sea_1_atari.h"

#include "data/query_manager.h"
#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void c_in_sea_1_atari::Awake() {
    gimmick::bindTap<c_in_sea_1_atari>(*this, gameObject(), &c_in_sea_1_atari::OnClick, TAG, gameObject()->name());
}

void c_in_sea_1_atari::OnClick() {
    // Checked before the goggles are touched: without a window controller the tap ends here, and
    // the item is neither spent nor recorded as used.
    UpwinController* windows = upwinController.get();
    if (!windows) {
        gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
        return;
    }
    if (isGoogleUsed) {
        windows->push("w_c_in_sea_2");
        return;
    }
    if (!gimmick::isFocused(itemController.get(), "item_goggles")) {
        windows->push("w_c_in_sea_1");
        return;
    }
    // The reference is taken while the goggles are still held, before ItemUsed consumes them.
    engine::GameObject* goggles = gimmick::heldItem(itemController.get(), "item_goggles");
    box_item_goggles = goggles ? goggles->ref() : engine::ObjRef();
    itemController->ItemUsed(goggles);
    gimmick::writeStat(queryManager.get(), TAG, "item_goggles", "USED");
    gimmick::writeStat(queryManager.get(), TAG, "c_sea", "in_sea_2");
    isGoogleUsed = true;
    windows->push("w_c_in_sea_2");
}

namespace {
const engine::ClassRegistration<c_in_sea_1_atari> reg(c_in_sea_1_atari::TAG, "Component", [](auto& c) {
    c.inject("itemController", &c_in_sea_1_atari::itemController);
    c.inject("queryManager", &c_in_sea_1_atari::queryManager, "QueryManager");
    c.inject("upwinController", &c_in_sea_1_atari::upwinController);
    c.field("isGoogleUsed", &c_in_sea_1_atari::isGoogleUsed);
    c.method("OnClick", &c_in_sea_1_atari::OnClick);
});
}  // namespace
