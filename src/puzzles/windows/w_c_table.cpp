/*
 * Rebuilds the beach table from its stat word and hands over the blue key when it is tapped. Init
 * waits for the room before InitTask sets the hit zone and drawer; w_c_fish_born_input_box makes
 * the drawer change itself when its lock is solved during play.
 */
#include "puzzles/windows/w_c_table.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "puzzles/base/w_item_use_common.h"
#include "puzzles/windows/c_table_atari.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

void w_c_table::Awake() {
    if (engine::Button* key = Bluekeyobj.get())
        gimmick::bindTap<w_c_table>(*this, key->gameObject(), &w_c_table::onBlueKey, TAG, key->gameObject()->name());
}

void w_c_table::onBlueKey() {
    engine::Button* key = Bluekeyobj.get();
    // The key's own object joins the list passed to ItemGet along with the item.
    gimmick::addEntry(Delobjctes, key ? key->gameObject() : nullptr);
    if (!itemController) {
        gimmick::log(TAG, "onBlueKey", "（例外）itemControllerがありません。");
        return;
    }
    itemController->ItemGet("item_blue_key", Delobjctes, true);
}

void w_c_table::Init(const std::string& param) {
    if (param.empty()) return;
    // The word is captured by value, because InitTask may run after the caller's string is gone.
    WhenRoomReady(*this, upwinController, itemController, [this, param] { InitTask(param); });
}

void w_c_table::InitTask(const std::string& stat) {
    engine::GameObject* zone = gameObject()->findChild("c_table_atari");
    c_table_atari = zone ? zone->ref() : engine::ObjRef();
    // The leading :: is needed: inside this class the plain name means the member c_table_atari,
    // not the component type.
    auto* script = zone ? zone->getComponent<::c_table_atari>() : nullptr;
    if (!script) {
        gimmick::log(TAG, "InitTask", "（例外）「c_table_atari」が見つかりませんでした。");
        return;
    }
    if (stat == "box2") {
        script->isDentiUsed = true;
    } else if (stat == "box2_open") {
        zone->setActive(false);
        engine::GameObject* open = gameObject()->findChild("c_table_open");
        c_table_open = open ? open->ref() : engine::ObjRef();
        if (open) open->setActive(true);
    } else {
        // Reached by any other non-empty word; an empty one has already been turned away in Init.
        script->isDentiUsed = false;
    }
}

namespace {
const engine::ClassRegistration<w_c_table> reg(w_c_table::TAG, "Component", [](auto& c) {
    c.inject("itemController", &w_c_table::itemController);
    c.inject("upwinController", &w_c_table::upwinController);
    c.field("Bluekeyobj", &w_c_table::Bluekeyobj);
    c.field("Delobjctes", &w_c_table::Delobjctes);
    c.method("Init", &w_c_table::Init);
    c.method("onBlueKey", &w_c_table::onBlueKey);
});
}  // namespace
