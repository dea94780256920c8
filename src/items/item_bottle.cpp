#include "items/item_bottle.h"

#include "items/item_registration.h"
#include "platform/game_object.h"
#include "scene/item_controller.h"

void item_bottle::Awake() { listen(gameObject()->findChild("atari"), "atari", &item_bottle::onClick); }

void item_bottle::InitTask(const std::string& stat) {
    restoreHeldItem(stat, DeleteObjects, {inWindows("B", "w_b_sea/item_bottle"), onScreen("B", "item_bottle_obj")});
}

void item_bottle::onClick() {
    if (!partnerFocused("item_cork")) return;
    ItemController* box = items("onClick");
    if (!box) return;
    // Without the letter to hand out, the bottle and the cork stay as they are: using them up
    // would leave the letter out of reach for good.
    if (!item_letter) {
        log("onClick", "（例外）item_letterが設定されていません。ボトルとコルクは使いません。");
        return;
    }
    const auto bottles = slotIcons("item_bottle");
    for (engine::GameObject* cork : slotIcons("item_cork")) removeIcon(cork);
    for (engine::GameObject* bottle : bottles) box->ItemUsed(bottle);
    box->ItemGet(item_letter.get(), DeleteObjects, true);
    setStat("item_bottle", "USED");
    setStat("item_cork", "USED");
}

namespace {
const engine::ClassRegistration<item_bottle> reg("item_bottle", "Component", [](auto& c) {
    registerItemScript(c);
    c.field("DeleteObjects", &item_bottle::DeleteObjects);
    c.field("item_letter", &item_bottle::item_letter);
});
}  // namespace
