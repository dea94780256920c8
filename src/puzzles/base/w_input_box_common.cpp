/*
 * Carries a lock window script from setup to its solved state. Awake has the derived script set
 * its conditions and hands them to the widget, Init restores a stored state when the room is
 * ready, and configure fills the widget's answers and pictures. Other helpers rename, destroy,
 * consume and record what a success changes. The stat row and the window name are cut out of
 * scriptName_, so a different script name addresses a different row and window.
 */
#include "puzzles/base/w_input_box_common.h"

#include "data/global_coroutine.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "puzzles/base/input_box.h"
#include "puzzles/base/symbol_pictures.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"
#include "sound/sound_manager.h"

namespace {

std::string withoutEvery(std::string text, const std::string& part) {
    // The search resumes at the cut, so text to the left of it is not examined again.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

}  // namespace

void w_input_box_common::Awake() {
    // The order matters: getConditions forwards the conditions that setConditions fills in.
    setConditions();
    getConditions();
}

void w_input_box_common::Init(const std::string& param) {
    if (param.empty()) return;
    WhenRoomReady(*this, upwinController, itemController, [this, param] { InitTask(param); });
}

void w_input_box_common::getConditions() {
    if (InputBox* box = inputBox()) box->getConditions(&conditions);
}

void w_input_box_common::replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject) {
    // The old holders of src are renamed before renameObject takes it; the other way round, a
    // renameObject that is itself in the list would end up as dst.
    for (auto& obj : Delobjctes)
        if (obj && obj->name() == src) obj->setName(dst);
    if (renameObject) renameObject->setName(src);
}

void w_input_box_common::dispose() {
    for (auto& obj : Delobjctes)
        if (obj) world().destroy(obj.get());
}

void w_input_box_common::setState(const std::string& state) {
    if (!queryManager) {
        log("setState", "queryManager がありません。「" + state + "」を書き込めませんでした。");
        return;
    }
    // A script "w_door_input_box" writes row "door_input_box"; the cut applies to each "w_" in the
    // name, not just a leading one.
    queryManager->UpdObjectData(withoutEvery(scriptName_, "w_"), state);
}

void w_input_box_common::replaceWinObj() {
    // For "w_door_input_box" the base is "w_door": listed objects of that name become
    // "w_door_close" and w_open becomes "w_door". Without w_open the rename to "_close" still
    // happens.
    std::string base = withoutEvery(scriptName_, "_input_box");
    replaceObj(base, base + "_close", w_open.get());
}

InputBox* w_input_box_common::inputBox() const { return gameObject()->getComponent<InputBox>(); }

void w_input_box_common::configure(const std::vector<int>& answer, const std::vector<std::string>& pictures) {
    InputBox* box = inputBox();
    if (!box) {
        log("_Inputbox_setup_complete", "InputBox がアタッチされていません。");
        return;
    }
    // A four-number answer fills answers[0] to answers[3] and leaves the other five as they were;
    // numbers beyond the ninth are ignored.
    for (size_t i = 0; i < answer.size() && i < box->answers.size(); ++i) box->answers[i] = answer[i];
    loadSymbolPictures(*box, pictures);
}

void w_input_box_common::consumeHeldItems(const std::string& item, bool markUsed) {
    if (!itemController) {
        log("_Inputbox_success", "itemController がありません。「" + item + "」を使えませんでした。");
        return;
    }
    for (auto& slot : itemController->ItemBoxs) {
        engine::GameObject* held = slot ? slot->findChild(item) : nullptr;
        if (!held) continue;
        itemController->ItemUsed(held);
        // Without a query manager the item is still consumed and just the stat is not written.
        if (markUsed && queryManager) queryManager->UpdObjectData(item, "USED");
    }
}

void w_input_box_common::playSE(const std::string& name) {
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) sound->playSE(name, 0);
}

UpwinController* w_input_box_common::windows(const char* operation) const {
    if (!upwinController) log(operation, "upwinController がありません。");
    return upwinController.get();
}

void w_input_box_common::log(const std::string& operation, const std::string& message) const {
    engine::Log::write(scriptName_ + "/" + operation + ": " + message);
}

namespace {
const engine::ClassRegistration<w_input_box_common> reg("w_input_box_common", "Component", [](auto& c) {
    c.inject("itemController", &w_input_box_common::itemController);
    c.inject("queryManager", &w_input_box_common::queryManager, "QueryManager");
    c.inject("upwinController", &w_input_box_common::upwinController);
    c.inject("Screen", &w_input_box_common::Screen);
    c.inject("screenController", &w_input_box_common::screenController);
    c.field("Delobjctes", &w_input_box_common::Delobjctes);
    c.field("w_open", &w_input_box_common::w_open);
    c.method("Init", &w_input_box_common::Init);
    c.method("getConditions", &w_input_box_common::getConditions);
    c.method("_Inputbox_setup_complete", &w_input_box_common::_Inputbox_setup_complete);
    c.method("_Inputbox_success", &w_input_box_common::_Inputbox_success);
});
}  // namespace
