/*
 * Gives a lock its link to the room: it waits for readiness before restoring, renames or destroys
 * the scene objects in the delete list, and reads and writes stat words. A derived lock supplies
 * restore, deleteList and the success step, and can combine these helpers there. A missing query
 * manager, window stack or item box is logged by the helper that needs it.
 */
#include "puzzles/base/standalone_lock.h"

#include "data/global_coroutine.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"
#include "sound/sound_manager.h"

StandaloneLock::StandaloneLock(std::string scriptName, std::string windowName)
    : scriptName_(std::move(scriptName)), windowName_(std::move(windowName)) {}

void StandaloneLock::Init(const std::string& param) {
    if (param.empty()) return;
    // The word is captured by value, as the restore may run after the caller's string is gone.
    WhenRoomReady(*this, upwinController, itemController, [this, param] { restore(param); });
}

// The list is renamed first: were renameObject in the list and given src beforehand, the loop
// would turn it into dst as well.
void StandaloneLock::replaceEntrance(const std::string& src, const std::string& dst, engine::GameObject* renameObject) {
    for (auto& obj : deleteList())
        if (obj && obj->name() == src) obj->setName(dst);
    if (renameObject) renameObject->setName(src);
}

void StandaloneLock::dispose() {
    for (auto& obj : deleteList())
        if (obj) world().destroy(obj.get());
}

// Only the first "w_" is removed, wherever it stands: "w_show_box" gives "show_box". A name
// without it is returned whole.
std::string StandaloneLock::row() const {
    std::string name = windowName_;
    if (auto at = name.find("w_"); at != std::string::npos) name.erase(at, 2);
    return name;
}

std::string StandaloneLock::statOf(const std::string& name) const {
    if (!queryManager) {
        log("statOf", "queryManager がありません。「" + name + "」を読めませんでした。");
        // The result is an empty word, so a condition that expects some word counts as unmet.
        return {};
    }
    return queryManager->GetObjectData(name);
}

void StandaloneLock::setStat(const std::string& name, const std::string& word) const {
    if (!queryManager) {
        log("setStat", "queryManager がありません。「" + name + "」に「" + word + "」を書き込めませんでした。");
        return;
    }
    queryManager->UpdObjectData(name, word);
}

void StandaloneLock::addHeldItems(const std::string& item) {
    ItemController* box = items("addHeldItems");
    if (!box) return;
    // Icons are appended to the list, so a later dispose or replaceEntrance covers them too. Empty
    // slot references and slots without the item are skipped.
    for (const auto& slot : box->ItemBoxs)
        if (engine::GameObject* icon = slot ? slot->findChild(item) : nullptr) deleteList().push_back(icon->ref());
}

void StandaloneLock::logSolved(bool announce) const {
    if (announce) engine::Log::write("正解");
    engine::Log::write(windowName_ + "のSTATを更新します。 === OPEN");
}

void StandaloneLock::playSE(const std::string& name) {
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) sound->playSE(name, 0);
}

UpwinController* StandaloneLock::windows(const char* operation) const {
    if (!upwinController) log(operation, "upwinController がありません。");
    return upwinController.get();
}

ItemController* StandaloneLock::items(const char* operation) const {
    if (!itemController) log(operation, "itemController がありません。");
    return itemController.get();
}

void StandaloneLock::log(const std::string& operation, const std::string& message) const {
    engine::Log::write(scriptName_ + "/" + operation + ": " + message);
}

namespace {
const engine::ClassRegistration<StandaloneLock> reg("StandaloneLock", "Component", [](auto& c) {
    c.inject("itemController", &StandaloneLock::itemController);
    c.inject("queryManager", &StandaloneLock::queryManager, "QueryManager");
    c.inject("upwinController", &StandaloneLock::upwinController);
    c.method("Init", &StandaloneLock::Init);
    c.method("_Inputbox_success", &StandaloneLock::_Inputbox_success);
});
}  // namespace
