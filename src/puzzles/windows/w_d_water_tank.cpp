/*
 * Swaps the tank's window for the fed-fish one, either when a tap comes with the bait selected or
 * at area start when the saved word says the fish were fed. Both paths share replaceEntrance and
 * the list Delobjctes. OnClick writes the word "feed_2" that Init later looks for, so the two must
 * agree.
 */
#include "puzzles/windows/w_d_water_tank.h"

#include "data/query_manager.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

void w_d_water_tank::Awake() {
    gimmick::bindTap<w_d_water_tank>(*this, gameObject(), &w_d_water_tank::OnClick, TAG, gameObject()->name());
}

void w_d_water_tank::Init(const std::string& param) {
    if (param.empty()) return;
    // param is copied into the callback because the caller's string may be gone by the time it
    // runs.
    WhenRoomReady(*this, upwinController, itemController, [this, param] {
        if (param != "feed_2") return;
        replaceEntrance("w_d_water_tank", "w_d_water_tank_feed_2", w_d_water_tank_feed_2.get());
        dispose();
    });
}

// Without the bait the tap asks for the tank once more; the stack refuses the repeat.
void w_d_water_tank::OnClick() {
    UpwinController* windows = upwinController.get();
    if (!windows) gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
    if (gimmick::isFocused(itemController.get(), "item_fish_bait")) {
        engine::GameObject* bait = gimmick::heldItem(itemController.get(), "item_fish_bait");
        // The reference is taken before the item is used up; when no bait object is found it
        // becomes an empty one.
        box_item_feed = bait ? bait->ref() : engine::ObjRef();
        itemController->ItemUsed(bait);
        gimmick::writeStat(queryManager.get(), TAG, "item_fish_bait", "USED");
        gimmick::writeStat(queryManager.get(), TAG, "d_water_tank", "feed_2");
        // The window is closed before the names change; after the swap the fed window answers to
        // "w_d_water_tank", so the push below opens that one.
        if (windows) windows->pop();
        replaceEntrance("w_d_water_tank", "w_d_water_tank_feed_2", w_d_water_tank_feed_2.get());
    }
    if (windows) windows->push("w_d_water_tank");
}

void w_d_water_tank::replaceEntrance(const std::string& src, const std::string& dst, engine::GameObject* renameObject) {
    gimmick::swapNames(Delobjctes, src, dst, renameObject);
}

void w_d_water_tank::dispose() { gimmick::destroyAll(world(), Delobjctes); }

namespace {
const engine::ClassRegistration<w_d_water_tank> reg(w_d_water_tank::TAG, "Component", [](auto& c) {
    c.inject("itemController", &w_d_water_tank::itemController);
    c.inject("queryManager", &w_d_water_tank::queryManager, "QueryManager");
    c.inject("upwinController", &w_d_water_tank::upwinController);
    c.field("Delobjctes", &w_d_water_tank::Delobjctes);
    c.field("w_d_water_tank_feed_2", &w_d_water_tank::w_d_water_tank_feed_2);
    c.method("Init", &w_d_water_tank::Init);
    c.method("OnClick", &w_d_water_tank::OnClick);
    c.method("dispose", &w_d_water_tank::dispose);
});
}  // namespace
