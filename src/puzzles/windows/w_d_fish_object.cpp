/*
 * Takes the two scale parts into the fish sculpture and then hands its window name to the eye
 * lock. A tap on either slot goes through Check, which uses the focused part and flags it, then
 * attach, which shows the scale, then Validate, which acts once both flags are set. After a
 * restart InitTask repeats the name swap from the stat words.
 */
#include "puzzles/windows/w_d_fish_object.h"

#include <algorithm>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

namespace {

// The child of that name, hidden; none when there is no such child.
engine::ObjRef hiddenChild(engine::GameObject& parent, const char* name) {
    engine::GameObject* child = parent.findChild(name);
    if (!child) return {};
    child->setActive(false);
    return child->ref();
}

}  // namespace

void w_d_fish_object::Awake() {
    engine::GameObject& self = *gameObject();
    gimmick::bindTap<w_d_fish_object>(*this, self.findChild("fish_atari1"), &w_d_fish_object::Atari1, TAG,
                                      "fish_atari1");
    gimmick::bindTap<w_d_fish_object>(*this, self.findChild("fish_atari2"), &w_d_fish_object::Atari2, TAG,
                                      "fish_atari2");
    fish_parts4 = hiddenChild(self, "fish_parts4");
    fish_parts5 = hiddenChild(self, "fish_parts5");
}

void w_d_fish_object::Init(const std::string& param) {
    if (param.empty()) return;
    // The word is captured by value, because InitTask may run after the caller's string is gone.
    WhenRoomReady(*this, upwinController, itemController, [this, param] { InitTask(param); });
}

// Only the middle stage is rebuilt here; the eye lock and the screw rebuild the later ones.
void w_d_fish_object::InitTask(const std::string& word) {
    if (word != "d_fish_object_2") return;
    // The swap is repeated only while the eye lock is still closed and the screw still in place;
    // past that point another window is due to hold the name.
    if (stat("d_fish_object_input_box") != "NOT_OPEN" || stat("d_fish_object_screw") != "attach") return;
    replaceObj("w_d_fish_object", "w_d_fish_object_attached", w_d_fish_object_input_box.get());
}

// Parts are matched by item name and not by slot, so item_scale_parts_2 tapped onto the first slot
// shows fish_parts4 and is just as valid.
void w_d_fish_object::Check(const std::function<void()>& onComplete) {
    engine::GameObject* focus = gimmick::focusedItem(itemController.get());
    if (!focus) return;
    auto flag = items.find(focus->name());
    // A focused item that is not one of the two parts is ignored and stays unused.
    if (flag == items.end()) return;
    itemController->ItemUsed(gimmick::heldItem(itemController.get(), flag->first));
    // The flag must be set before the callback, since the callback ends in Validate, which reads
    // it.
    flag->second = true;
    if (onComplete) onComplete();
}

void w_d_fish_object::Atari1() {
    Check([this] { attach(fish_parts4); });
}

void w_d_fish_object::Atari2() {
    Check([this] { attach(fish_parts5); });
}

void w_d_fish_object::attach(const engine::ObjRef& part) {
    if (part) part->setActive(true);
    Validate();
}

void w_d_fish_object::Validate() {
    // After the first part the flags are true and false, so it returns here with no stat row
    // written; the second part makes both true and the stage is stored.
    if (!std::all_of(items.begin(), items.end(), [](const auto& e) { return e.second; })) return;
    gimmick::writeStat(queryManager.get(), TAG, "item_scale_parts_1", "USED");
    gimmick::writeStat(queryManager.get(), TAG, "item_scale_parts_2", "USED");
    gimmick::writeStat(queryManager.get(), TAG, "d_fish_object", "d_fish_object_2");
    UpwinController* windows = upwinController.get();
    if (!windows) gimmick::log(TAG, "Validate", "（例外）upwinControllerがありません。");
    // The order matters: the old window is popped, the name passes to the eye lock, and the push
    // of that same name then brings up the new window.
    if (windows) windows->pop();
    replaceObj("w_d_fish_object", "w_d_fish_object_attached", w_d_fish_object_input_box.get());
    if (windows) windows->push("w_d_fish_object");
}

void w_d_fish_object::replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject) {
    gimmick::swapNames(Delobjctes, src, dst, renameObject);
}

std::string w_d_fish_object::stat(const std::string& name) const {
    // Without a query manager the answer is empty, which fails the comparisons in InitTask, so
    // nothing is swapped.
    return queryManager ? queryManager->GetObjectData(name) : std::string();
}

namespace {
const engine::ClassRegistration<w_d_fish_object> reg(w_d_fish_object::TAG, "Component", [](auto& c) {
    c.inject("itemController", &w_d_fish_object::itemController);
    c.inject("queryManager", &w_d_fish_object::queryManager, "QueryManager");
    c.inject("upwinController", &w_d_fish_object::upwinController);
    c.field("items", &w_d_fish_object::items);
    c.field("w_d_fish_object_input_box", &w_d_fish_object::w_d_fish_object_input_box);
    c.field("Delobjctes", &w_d_fish_object::Delobjctes);
    c.method("Init", &w_d_fish_object::Init);
    c.method("Atari1", &w_d_fish_object::Atari1);
    c.method("Atari2", &w_d_fish_object::Atari2);
    c.method("Validate", &w_d_fish_object::Validate);
});
}  // namespace
