/*
 * Sets up the four-colour lock and, on success, trades the closed sunglasses case for the opened
 * one. Three stat rows follow the trade: the lock is "OPEN", the closed case "USED" and the opened
 * case "AVAILABLE".
 */
#include "puzzles/windows/w_c_sun_grass_input_box.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

void w_c_sun_grass_input_box::_Inputbox_setup_complete() {
    setUp({{4, 1, 2, 3}, {{"none", "none"}}, numbered("up_st_06_color_", 1, 7), SE_TYPE::UI});
}

void w_c_sun_grass_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    // Unlike a fresh solve, restoring writes no stat rows from here, since the "OPEN" word shows
    // they were stored before.
    if (ItemController* box = items("Init")) box->ItemGet("item_sungrass_open", DeleteObjects, false);
}

void w_c_sun_grass_input_box::_Inputbox_success() {
    logSolved(true);
    setStat(row(), "OPEN");
    setStat("item_sungrass_case", "USED");
    setStat("item_sungrass_open", "AVAILABLE");
    if (ItemController* box = items("_Inputbox_success")) box->ItemGet("item_sungrass_open", DeleteObjects, true);
    addHeldItems("item_sungrass_case");
    dispose();
    if (auto* w = windows("_Inputbox_success")) w->pop();
}

namespace {
const engine::ClassRegistration<w_c_sun_grass_input_box> reg(w_c_sun_grass_input_box::TAG, "WidgetLock", [](auto& c) {
    c.field("DeleteObjects", &w_c_sun_grass_input_box::DeleteObjects);
});
}  // namespace
