/*
 * Spends the focused `item_fishbone_parts`, records that it is in, and after a pause replaces the
 * current window with the light lock. OnClick does all the bookkeeping at once, and the routine
 * only changes windows. The table's zone learns of it through its flag `isDentiUsed`, so its next
 * tap goes straight to the lock, while the two rows keep the progress in the stored state.
 */
#include "puzzles/windows/c_fish_born_box1_atari.h"

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/base/w_item_use_common.h"
#include "puzzles/windows/c_table_atari.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void c_fish_born_box1_atari::Awake() {
    gimmick::bindTap<c_fish_born_box1_atari>(*this, gameObject(), &c_fish_born_box1_atari::OnClick, TAG,
                                             gameObject()->name());
}

void c_fish_born_box1_atari::OnClick() {
    // Nothing happens, not even a log entry, unless the fishbone is the focused item; the steps
    // below count on that and use the item controller without a further check.
    if (!gimmick::isFocused(itemController.get(), "item_fishbone_parts")) return;
    itemController->ItemUsed(gimmick::focusedItem(itemController.get()));
    if (engine::GameObject* zone = c_table_atari.get()) {
        // The leading `::` is needed: inside this class the plain name means the member
        // `c_table_atari`, which hides the component type of the same name.
        if (auto* table = zone->getComponent<::c_table_atari>()) table->isDentiUsed = true;
        else gimmick::log(TAG, "OnClick", "（例外）「" + zone->name() + "」にc_table_atariがアタッチされていません。");
    }
    if (engine::GameObject* bone = denti_use.get()) bone->setActive(true);
    gimmick::writeStat(queryManager.get(), TAG, "item_fishbone_parts", "USED");
    gimmick::writeStat(queryManager.get(), TAG, "c_table", "box2");
    // Only the button and the picture are switched off. The object itself stays active, because
    // this component still has to run the routine started below.
    if (auto* button = gameObject()->getComponent<engine::Button>()) button->setEnabled(false);
    if (auto* picture = gameObject()->getComponent<engine::Image>()) picture->setEnabled(false);
    startRoutine(openLockAfterPause());
}

engine::Routine c_fish_born_box1_atari::openLockAfterPause() {
    co_await engine::waitSeconds(0.8);
    // Fetched after the wait, not before it, so a controller that has gone in those 0.8 seconds
    // ends in the log entry.
    UpwinController* windows = upwinController.get();
    if (!windows) {
        gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
        co_return;
    }
    // Pop comes first so that the lock takes the place of the box window instead of lying on top
    // of it.
    windows->pop();
    windows->push("w_c_fish_born_input_box");
}

namespace {
const engine::ClassRegistration<c_fish_born_box1_atari> reg(c_fish_born_box1_atari::TAG, "Component", [](auto& c) {
    c.inject("itemController", &c_fish_born_box1_atari::itemController);
    c.inject("queryManager", &c_fish_born_box1_atari::queryManager, "QueryManager");
    c.inject("upwinController", &c_fish_born_box1_atari::upwinController);
    c.field("DeleteObjects", &c_fish_born_box1_atari::DeleteObjects);
    c.field("denti_use", &c_fish_born_box1_atari::denti_use);
    c.field("c_table_atari", &c_fish_born_box1_atari::c_table_atari);
    c.method("OnClick", &c_fish_born_box1_atari::OnClick);
});
}  // namespace
