#include "puzzles/windows/w_e_keycase_input_box.h"

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void w_e_keycase_input_box::setConditions() { conditions.Add("none", "none"); }

void w_e_keycase_input_box::_Inputbox_setup_complete() { configure({0, 1, 2}); }

void w_e_keycase_input_box::InitTask(const std::string& stat) {
    // A case saved open whose key never came out (it was solved with another item selected)
    // hands the key over now, or the room could never be left.
    if (stat != "OPEN" || !queryManager || queryManager->GetObjectData("item_airplane_key") != "NOT_AVAILABLE") return;
    log("InitTask", "（例外・通常）開いたキーケースの鍵を渡します。");
    if (itemController) itemController->ItemGet("item_airplane_key", {}, false);
}

void w_e_keycase_input_box::_Inputbox_success() {
    setState("OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
    // The lock is only reached from the case's close-up, so the key is the player's whatever
    // the item box has selected in the meantime.
    handOverKey();
}

void w_e_keycase_input_box::handOverKey() {
    if (!itemController) {
        log("_Inputbox_success", "itemController がありません。鍵を渡せませんでした。");
        return;
    }
    consumeHeldItems("item_keycase", true);
    itemController->ItemGet("item_airplane_key", Delobjctes, true);
    dispose();
}

namespace {
const engine::ClassRegistration<w_e_keycase_input_box> reg(w_e_keycase_input_box::TAG, "w_input_box_common");
}
