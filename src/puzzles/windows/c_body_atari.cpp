/*
 * Turns a tap on the zone into one of two windows, chosen by the item in focus: `w_c_body_2` with
 * `item_sungrass`, `w_c_case` with anything else or nothing. Awake binds the tap to OnClick, and
 * only the `item_sungrass` path touches the stored state.
 */
#include "puzzles/windows/c_body_atari.h"

#include "data/query_manager.h"
#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void c_body_atari::Awake() {
    gimmick::bindTap<c_body_atari>(*this, gameObject(), &c_body_atari::OnClick, TAG, gameObject()->name());
}

// The sunglasses are looked through, not used up: they stay in the item box.
void c_body_atari::OnClick() {
    UpwinController* windows = upwinController.get();
    if (!windows) {
        gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
        return;
    }
    if (!gimmick::isFocused(itemController.get(), "item_sungrass")) {
        windows->push("w_c_case");
        return;
    }
    windows->push("w_c_body_2");
    // The row is written on the first look only: later looks read "USED" here and skip the write,
    // while the window still opens each time.
    if (!queryManager || queryManager->GetObjectData("item_sungrass") != "USED")
        gimmick::writeStat(queryManager.get(), TAG, "item_sungrass", "USED");
}

namespace {
const engine::ClassRegistration<c_body_atari> reg(c_body_atari::TAG, "Component", [](auto& c) {
    c.inject("itemController", &c_body_atari::itemController);
    c.inject("queryManager", &c_body_atari::queryManager, "QueryManager");
    c.inject("upwinController", &c_body_atari::upwinController);
    c.method("OnClick", &c_body_atari::OnClick);
});
}  // namespace
