/*
 * Puts coloured keys into the window one tap at a time and solves the lock on the parent object
 * when all three flags are set. Check finds the selected key in the Keys table and insert takes it
 * from the item box, shows it and stores it. The flags can also be set from outside, when the
 * parent lock restores keys used earlier.
 */
#include "puzzles/windows/a_window_atari.h"

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "puzzles/windows/a_window_input_box.h"
#include "scene/item_controller.h"

// One row per key, with member pointers so that a single loop serves all three. The parent lock
// walks the same table on restore, where it finds the picture by its child name, while insert uses
// the shown reference.
const std::array<a_window_atari::Key, 3> a_window_atari::Keys{{
    {"item_red_key", "red_key", &a_window_atari::red_key, &a_window_atari::box_item_red_key, &a_window_atari::isRedkey},
    {"item_blue_key", "blue_key", &a_window_atari::blue_key, &a_window_atari::box_item_blue_key,
     &a_window_atari::isBluekey},
    {"item_green_key", "green_key", &a_window_atari::green_key, &a_window_atari::box_item_green_key,
     &a_window_atari::isGreenkey},
}};

void a_window_atari::Awake() {
    auto* button = gameObject()->getComponent<engine::Button>();
    if (!button) {
        log("Awake", "Button がアタッチされていません。");
        return;
    }
    button->addListener([self = refAs<a_window_atari>()] {
        // A tap that comes after the zone is gone does nothing.
        if (auto* zone = self.get()) zone->Check();
    });
}

void a_window_atari::Check() {
    engine::GameObject* focus = itemController ? itemController->ItemFocusObj.get() : nullptr;
    for (const Key& key : Keys) {
        // With nothing selected every row is skipped, so itemController is known to exist further
        // down.
        if (!focus || focus->name() != key.item) continue;
        // The last slot that holds the key gives it up.
        engine::GameObject* icon = nullptr;
        for (const auto& slot : itemController->ItemBoxs)
            if (engine::GameObject* held = slot ? slot->findChild(key.item) : nullptr) icon = held;
        if (icon) insert(key, icon);
        else log("Check", std::string("「") + key.item + "」がアイテムボックスにありません。");
        break;
    }
    // Tested on every tap, even one without a key. With red and blue restored, inserting green
    // solves the lock in the same tap; with all three restored, any tap does.
    if (!(isRedkey && isBluekey && isGreenkey)) return;
    engine::Log::write("室内がいけるようになる");
    engine::GameObject* window = gameObject()->parent();
    auto* lock = window ? window->getComponent<a_window_input_box>() : nullptr;
    if (lock) lock->_Inputbox_success();
    else log("Check", "親に a_window_input_box がありません。");
    // The zone goes inactive even if no lock was found on the parent.
    gameObject()->setActive(false);
}

void a_window_atari::insert(const Key& key, engine::GameObject* icon) {
    // Kept before the icon is handed to ItemUsed.
    this->*key.taken = icon->ref();
    itemController->ItemUsed(icon);
    if (engine::GameObject* picture = (this->*key.shown).get()) picture->setActive(true);
    // Set even without a picture, so a missing image can't block the lock.
    this->*key.flag = true;
    // "USED" is the word the parent lock's restore looks for under the same row name, so the two
    // must stay equal.
    if (queryManager) queryManager->UpdObjectData(key.item, "USED");
    else log("Check", std::string("queryManager がありません。「") + key.item + "」を書き込めませんでした。");
}

void a_window_atari::log(const std::string& operation, const std::string& message) const {
    engine::Log::write(std::string(TAG) + "/" + operation + ": " + message);
}

namespace {
const engine::ClassRegistration<a_window_atari> reg(a_window_atari::TAG, "Component", [](auto& c) {
    c.inject("itemController", &a_window_atari::itemController);
    c.inject("queryManager", &a_window_atari::queryManager, "QueryManager");
    c.field("red_key", &a_window_atari::red_key);
    c.field("blue_key", &a_window_atari::blue_key);
    c.field("green_key", &a_window_atari::green_key);
    c.field("isRedkey", &a_window_atari::isRedkey);
    c.field("isBluekey", &a_window_atari::isBluekey);
    c.field("isGreenkey", &a_window_atari::isGreenkey);
    c.method("Check", &a_window_atari::Check);
});
}  // namespace
