/*
 * Exchanges the key case for the aeroplane key once its lock is solved, provided the case is
 * selected.
 */
#include "puzzles/w_e_keycase_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void w_e_keycase_input_box::setConditions() { conditions.Add("none", "none"); }

void w_e_keycase_input_box::_Inputbox_setup_complete() { configure({0, 1, 2}); }

void w_e_keycase_input_box::InitTask(const std::string& /*stat*/) {}

void w_e_keycase_input_box::_Inputbox_success() {
    // Stored before the test of the selected item, so the lock counts as open even if no key is
    // handed out.
    setState("OPEN");
    if (auto* w = windows("_Inputbox_success")) w->pop();
    // The key is in the case: without the case in hand there is nothing to take out.
    engine::GameObject* focus = itemController ? itemController->ItemFocusObj.get() : nullptr;
    // A missing itemController also ends here, so the calls below can use it.
    if (!focus || focus->name() != "item_keycase") return;
    consumeHeldItems("item_keycase", true);
    itemController->ItemGet("item_airplane_key", Delobjctes, true);
    dispose();
}

namespace {
const engine::ClassRegistration<w_e_keycase_input_box> reg(w_e_keycase_input_box::TAG, "w_input_box_common");
}
