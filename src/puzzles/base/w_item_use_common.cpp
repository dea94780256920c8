/*
 * Turns a tap into one of three outcomes: a repeat Skip, a refusal, or the use of the selected
 * item. Awake binds the button to Check, and a match goes through use, which records the item in
 * box_item, hands it to the item box and then runs the Select and Skip hooks of the derived
 * gimmick. A stored word instead enters through Init, which prepares Delobjctes and leaves the
 * rebuilding to InitTask once the room is ready. The gimmick functions hold no state and get the
 * lists, controllers and names as arguments.
 */
#include "puzzles/base/w_item_use_common.h"

#include <algorithm>

#include "data/global_coroutine.h"
#include "data/query_manager.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

namespace gimmick {

namespace {

// Cuts every occurrence, not just a leading one: with part "w_", "w_a_window_x" becomes
// "a_windox". The search resumes at the cut, so a match that begins before the cut and is formed
// by joining the two ends stays. The part must not be empty, since an empty match erases nothing
// and the loop would not end.
std::string withoutEvery(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace

void log(const std::string& script, const std::string& operation, const std::string& message) {
    engine::Log::write(script + "/" + operation + ": " + message);
}

// A missing item box reads the same as nothing selected, so callers need only one null test.
engine::GameObject* focusedItem(const ItemController* items) { return items ? items->ItemFocusObj.get() : nullptr; }

bool isFocused(const ItemController* items, const std::string& itemName) {
    engine::GameObject* focus = focusedItem(items);
    return focus && focus->name() == itemName;
}

engine::GameObject* heldItem(const ItemController* items, const std::string& itemName, bool last) {
    if (!items) return nullptr;
    engine::GameObject* found = nullptr;
    for (const auto& slot : items->ItemBoxs) {
        // Empty slots are passed over like slots that hold something else.
        engine::GameObject* held = slot ? slot->findChild(itemName) : nullptr;
        if (!held) continue;
        if (!last) return held;
        // With last set the loop goes on and later slots overwrite the result.
        found = held;
    }
    return found;
}

void swapNames(const engine::ObjList& list, const std::string& src, const std::string& dst,
               engine::GameObject* renameObject) {
    for (const auto& obj : list)
        if (obj && obj->name() == src) obj->setName(dst);
    // This has to follow the loop: if renameObject is itself in the list and took src first, the
    // loop would rename it to dst.
    if (renameObject) renameObject->setName(src);
}

void destroyAll(engine::World& world, const engine::ObjList& list) {
    for (const auto& obj : list)
        if (obj) world.destroy(obj.get());
}

void addEntry(engine::ObjList& list, engine::GameObject* obj) {
    // Only real objects are checked for duplicates, so a null obj adds another empty entry each
    // time.
    if (obj && std::any_of(list.begin(), list.end(), [obj](const engine::ObjRef& e) { return e.get() == obj; })) return;
    list.push_back(obj ? obj->ref() : engine::ObjRef());
}

engine::GameObject* screenChild(const ScreenController* screens, const std::string& screen, const std::string& child) {
    if (!screens) return nullptr;
    for (const auto& s : screens->settings) {
        if (s.name != screen) continue;
        engine::GameObject* page = s.obj.get();
        // The first screen with the name decides, even if its page is gone; later entries are not
        // tried.
        return page ? page->findChild(child) : nullptr;
    }
    return nullptr;
}

void writeStat(QueryManager* queryManager, const std::string& script, const std::string& key,
               const std::string& value) {
    if (!queryManager) {
        log(script, "UpdObjectData",
            "（例外）queryManagerがないため「" + key + "」に「" + value + "」を書き込めませんでした。");
        return;
    }
    queryManager->UpdObjectData(key, value);
}

}  // namespace gimmick

// A null result is handled in bindTap, which logs it and adds no listener.
engine::GameObject* w_item_use_common::tapSource() const {
    return tapChild_.empty() ? gameObject() : gameObject()->findChild(tapChild_);
}

void w_item_use_common::Awake() {
    engine::GameObject* source = tapSource();
    // Check is virtual, so the member pointer reaches an override in the derived gimmick.
    gimmick::bindTap<w_item_use_common>(*this, source, &w_item_use_common::Check, scriptName_,
                                        tapChild_.empty() ? gameObject()->name() : tapChild_);
}

void w_item_use_common::Check() {
    // Tested before the item box is looked at, so a finished gimmick can't consume another item.
    if (isSkip) {
        Skip();
        return;
    }
    // Asked anew on every tap, so a gimmick may change its target between taps.
    const std::string name = TargetItemName();
    engine::GameObject* focus = gimmick::focusedItem(itemController.get());
    // Also taken when itemController is missing. Past this point the controller is known to exist,
    // which use relies on.
    if (!focus) {
        Exception();
        answerWithoutItem();
        return;
    }
    if (focus->name() == name) {
        use(name);
        return;
    }
    NotSelect();
    answerWrongItem();
}

// The same flow as Check for gimmicks that accept several items. With the default empty
// TargetItemNames, whatever is selected is answered as the wrong item.
void w_item_use_common::Checks() {
    if (isSkip) {
        Skip();
        return;
    }
    const std::vector<std::string> names = TargetItemNames();
    engine::GameObject* focus = gimmick::focusedItem(itemController.get());
    if (!focus) {
        Exception();
        answerWithoutItem();
        return;
    }
    if (std::find(names.begin(), names.end(), focus->name()) != names.end()) {
        // Passes on the name that was selected, so use consumes that item and not simply the first
        // one accepted.
        use(focus->name());
        return;
    }
    NotSelect();
    answerWrongItem();
}

void w_item_use_common::use(const std::string& itemName) {
    // The search runs over every slot; the last one holding the item wins.
    engine::GameObject* held = gimmick::heldItem(itemController.get(), itemName, true);
    // Set before ItemUsed and Select, so a Select override can already read box_item. It becomes
    // empty when no slot holds the item.
    box_item = held ? held->ref() : engine::ObjRef();
    itemController->ItemUsed(held);
    // Skip follows Select within the same tap. Nothing here sets isSkip, so a gimmick that should
    // ignore further items has to set it itself.
    Select();
    Skip();
}

void w_item_use_common::answerWithoutItem() {
    if (isLock) room_feedback::locked(world(), tapSource());
    else room_feedback::look(world(), lookText);
}

void w_item_use_common::answerWrongItem() { room_feedback::nothingHappens(world()); }

void w_item_use_common::Init(const std::string& param) {
    // Returns before the list is touched or Dependencies runs.
    if (param.empty()) return;
    // Puts the gimmick's own object in the list, so that replaceObj can rename it and dispose
    // removes it. A list that already names it is left as it is.
    gimmick::addEntry(Delobjctes, gameObject());
    // Runs at once, ahead of the wait, so it can't count on the room being ready. The task below
    // copies param because it may run after the caller's string is gone.
    Dependencies();
    // The wait ends with this script, so the task never outlives it.
    WhenRoomReady(*this, upwinController, itemController, [this, param] { InitTask(param); });
}

void w_item_use_common::replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject) {
    gimmick::swapNames(Delobjctes, src, dst, renameObject);
}

void w_item_use_common::dispose() { gimmick::destroyAll(world(), Delobjctes); }

void w_item_use_common::setWinState(const std::string& state) {
    // For a script named "w_c_seat" the row is "c_seat".
    gimmick::writeStat(queryManager.get(), scriptName_, gimmick::withoutEvery(scriptName_, "w_"), state);
}

void w_item_use_common::setItemState(const std::string& state) {
    gimmick::writeStat(queryManager.get(), scriptName_, TargetItemName(), state);
}

// Callers test the result and go on without the window step when it is null.
UpwinController* w_item_use_common::windows(const char* operation) const {
    if (!upwinController) log(operation, "（例外）upwinControllerがありません。");
    return upwinController.get();
}

void w_item_use_common::log(const std::string& operation, const std::string& message) const {
    gimmick::log(scriptName_, operation, message);
}

namespace {
// The registered names are plain strings, so renaming a member does not rename its entry. Checks
// is listed although Awake binds only Check.
const engine::ClassRegistration<w_item_use_common> reg("w_item_use_common", "Component", [](auto& c) {
    c.inject("itemController", &w_item_use_common::itemController);
    c.inject("queryManager", &w_item_use_common::queryManager, "QueryManager");
    c.inject("upwinController", &w_item_use_common::upwinController);
    c.inject("screenController", &w_item_use_common::screenController);
    c.field("Delobjctes", &w_item_use_common::Delobjctes);
    c.field("w_open", &w_item_use_common::w_open);
    c.field("isSkip", &w_item_use_common::isSkip);
    c.field("isLock", &w_item_use_common::isLock);
    c.field("lookText", &w_item_use_common::lookText);
    c.method("Init", &w_item_use_common::Init);
    c.method("Check", &w_item_use_common::Check);
    c.method("Checks", &w_item_use_common::Checks);
});
}  // namespace
