/*
 * Restores the case through standardRestore and opens its lock on a tap; openCodeLock adds the
 * prefix itself, so the window pushed is "w_e_keycase_input_box" in area E.
 */
#include "items/item_keycase.h"

#include "platform/game_object.h"
#include "platform/registry.h"

void item_keycase::Awake() { listen(gameObject(), gameObject()->name(), &item_keycase::onClick); }

void item_keycase::InitTask(const std::string& stat) {
    AddDependence(WinType::E, "w_e_tv_stand");
    AddDependence(WinType::E, "w_e_tv_stand_open");
    standardRestore(stat);
}

void item_keycase::onClick() { openCodeLock("e_keycase_input_box", "E"); }

namespace {
const engine::ClassRegistration<item_keycase> reg("item_keycase", "item_common");
}
