#include "items/item_script.h"

#include "data/global_coroutine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void ItemScript::Init(const std::string& str) {
    if (str.empty()) return;
    GlobalCoroutine::Go(InitCoroutine(refAs<ItemScript>(), str));
}

bool ItemScript::isReady() const {
    return upwinController && upwinController->windowOK && itemController && itemController->isCompleteInit;
}

// Runs apart from the close-up object, which stays hidden for the whole wait; each check that
// fails hands over to a fresh wait on the next frame.
engine::Routine ItemScript::InitCoroutine(engine::Ref<ItemScript> self, std::string stat) {
    ItemScript* script = self.get();
    if (!script) co_return;
    if (script->isReady()) {
        script->InitTask(stat);
        co_return;
    }
    engine::Log::write("「upwinController.windowOK」, 「itemController.isCompleteInit」 未完了");
    co_await engine::nextFrame();
    GlobalCoroutine::Go(InitCoroutine(std::move(self), std::move(stat)));
}

void ItemScript::restoreHeldItem(const std::string& stat, const engine::ObjList& removal,
                                 const std::vector<engine::GameObject*>& copies) {
    if (stat != "USED" && stat != "AVAILABLE") return;
    for (engine::GameObject* copy : copies)
        if (copy) world().destroy(copy);
    if (stat == "AVAILABLE") takeQuietly(className(), removal);
}

void ItemScript::openCodeLock(const std::string& lock, const std::string& area) {
    if (!upwinController) {
        log("openCodeLock", "（例外）upwinControllerがありません。「w_" + lock + "」を開けませんでした。");
        return;
    }
    upwinController->push(lock, "w_", true, "", area);
}
