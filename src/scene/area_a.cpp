// Area A, the terrace: it logs the saved state of its objects at start-up, lets the open
// entrance lock act as the villa window, and matches the items used on its objects.
#include <algorithm>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "scene/abcdefg.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"

namespace {

// These words only decide whether afterBinding adds an entry about an unregistered stat; a word
// outside the list is not rejected.
const std::vector<std::string> kKnownStats{"OPEN", "AVAILABLE", "USE", "NOT_OPEN", "NOT_AVAILABLE"};

}  // namespace

void A::action(const engine::PointerEvent* data) {
    if (auto* obj = tappedObject(data, TAG, "action")) actionTask(obj);
}

// Split from action so that a tap can also be played on an object without a pointer event; null is
// ignored.
void A::actionTask(engine::GameObject* obj) {
    if (obj) dispatch(obj, "actionTask");
}

void A::w_a_parasol_box_gimic() { engine::Log::write("AAAA w_a_parasol_box_gimic"); }

// Needs objectStore as the binding has just filled it, and reports the states before any Init has
// run.
void A::afterBinding() {
    for (const auto& [name, bound] : objectStore) {
        const auto* row = rowNamed(name);
        if (!row) {
            log(TAG, "Start", "（例外）「sourceStore」の中にオブジェクト名「" + name + "」は存在しませんでした。");
            continue;
        }
        if (row->stat.empty()) {
            log(TAG, "Start", "（例外）「" + name + "」に対応するstatがNULLまたは空文字です。");
            continue;
        }
        // The bound object may be gone by now; the map key then stands in for its name.
        const std::string objectName = bound ? bound->name() : name;
        log(TAG, "Start", "（通常）「" + objectName + "」の今の状態は「" + row->stat + "」です。");
        if (std::find(kKnownStats.begin(), kKnownStats.end(), row->stat) == kKnownStats.end())
            log(TAG, "Start", "（通常）登録されていないstatです。");
    }
}

engine::GameObject* A::redirect(const ObjectDataSource& row) {
    if (row.name != "a_window_input_box") return nullptr;
    // The state is asked for at the tap instead of read from row.stat, which was filled at
    // start-up. The name test comes first, so other objects cause no query.
    auto* query = required(queryManager, "queryManager", TAG, "actionTask");
    if (!query || query->GetObjectData("a_window_input_box") != "OPEN") return nullptr;
    // The new object needs only its name, by which dispatch finds the row to act on. The caller
    // destroys it.
    return world().createObject("a_window");
}

void A::useItem(engine::GameObject* obj, const std::string& operation) {
    auto* items = required(itemController, "itemController", TAG, operation);
    if (!items) return;
    auto* focus = items->ItemFocusObj.get();
    if (!focus) {
        log(TAG, operation, "（通常）アイテムがフォーカスされていません。");
        return;
    }
    auto target = itemUseStore.find(obj->name());
    if (target == itemUseStore.end()) {
        log(TAG, operation,
            "（例外・通常）Dict「itemUseStore」の中に、「" + obj->name() + "」キーは存在しませんでした。");
        room_feedback::nothingHappens(world());
        return;
    }
    auto& needs = target->second;
    // Copied before ItemUsed gets the object, because the name is needed again afterwards.
    const std::string item = focus->name();
    // Tested with contains, as indexing would add the wrong item as a new, unmet need.
    if (!needs.contains(item)) {
        log(TAG, operation, "（通常）間違ったアイテムがフォーカスされています。");
        room_feedback::nothingHappens(world());
        return;
    }
    log(TAG, operation, "（通常）正しいアイテムがフォーカスされています。");
    items->ItemUsed(focus);
    needs[item] = true;
    // Items may come in any order: with {x: true, y: false}, using y makes both true and allUsed
    // holds.
    const bool allUsed = std::all_of(needs.begin(), needs.end(), [](const auto& need) { return need.second; });
    log(TAG, operation,
        allUsed ? "（通常）必要な全てのアイテムが使用されました。"
                : "（通常）まだ使用されていないアイテムがあります。");
}

namespace {
const engine::ClassRegistration<A> reg("A", "ABCDEFG", [](auto& c) {
    c.field("itemUseStore", &A::itemUseStore);
    c.method("w_a_parasol_box_gimic", &A::w_a_parasol_box_gimic);
});
}  // namespace
