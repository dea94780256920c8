/*
 * Delays each script's InitTask until the room is ready, and provides the steps for restoring a
 * held item and opening a lock window.
 */
#include "items/item_script.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

void ItemScript::Init(const std::string& str) {
    if (str.empty()) return;
    // The word is captured by value because the callback may run on a later frame, after the
    // caller's string is gone.
    WhenRoomReady(*this, upwinController, itemController, [this, str] { InitTask(str); });
}

void ItemScript::restoreHeldItem(const std::string& stat, const engine::ObjList& removal,
                                 const std::vector<engine::GameObject*>& copies) {
    // Any other word leaves the copies in place and the box unchanged.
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
