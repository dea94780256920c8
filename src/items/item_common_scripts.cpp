/*
 * Restores items whose whole behaviour is the standard restore. Each InitTask first registers the
 * copies its item has in the zoom windows, where there are any, and then passes the stat word to
 * standardRestore. That order matters, because standardRestore destroys only what is in Delobjctes
 * when it runs.
 */
#include "items/item_common_scripts.h"

#include "platform/game_object.h"
#include "platform/registry.h"

// Where a window has an open variant, the copy is registered in both: the lock that opens it
// may already have handed the window's name to the open variant.

void item_airplane_key::InitTask(const std::string& stat) { standardRestore(stat); }

void item_blind_key::InitTask(const std::string& stat) {
    // AddDependence looks for "w_e_table_receipts/item_blind_key" under the root of group E; a
    // variant that isn't there adds nothing, so naming both is harmless.
    AddDependence(WinType::E, "w_e_table_receipts");
    AddDependence(WinType::E, "w_e_table_receipts_open");
    standardRestore(stat);
}

void item_fish_bait::InitTask(const std::string& stat) {
    AddDependence(WinType::C, "w_c_case_open");
    AddDependence(WinType::C, "w_c_case");
    standardRestore(stat);
}

void item_fishbone_parts::InitTask(const std::string& stat) {
    AddDependence(WinType::D, "w_d_fish_object_detach");
    AddDependence(WinType::D, "w_d_fish_object");
    standardRestore(stat);
}

// No copy is registered here, so "USED" removes only what Delobjctes already held, while
// "AVAILABLE" still puts the item back into the box.
void item_iron_plate2::InitTask(const std::string& stat) { standardRestore(stat); }

void item_matna_key::InitTask(const std::string& stat) {
    AddDependence(WinType::E, "w_e_wine_cellar");
    AddDependence(WinType::E, "w_e_wine_cellar_open");
    standardRestore(stat);
}

void item_reheater_memo::InitTask(const std::string& stat) {
    AddDependence(WinType::F, "w_f_wall_switch_input_box");
    AddDependence(WinType::F, "w_f_wall_switch_input_box_open");
    standardRestore(stat);
}

void item_scale_parts_1::InitTask(const std::string& stat) {
    AddDependence(WinType::A, "w_a_reclining_chair");
    standardRestore(stat);
}

void item_scale_parts_2::InitTask(const std::string& stat) { standardRestore(stat); }

void item_screwdriver::InitTask(const std::string& stat) {
    // These are the two words standardRestore acts on; for any other word the list is left as it
    // was.
    if (stat == "USED" || stat == "AVAILABLE") {
        AddDependence(WinType::B, "w_b_table");
        // This copy hangs under a screen page, not a window root, and its name differs from the
        // class name, so AddDependence can't find it and it is added by hand.
        if (engine::GameObject* roomCopy = onScreen("B", "item_screwdriver_obj")) Delobjctes.push_back(roomCopy->ref());
    }
    standardRestore(stat);
}

void item_telescope::InitTask(const std::string& stat) {
    AddDependence(WinType::C, "w_c_bag");
    AddDependence(WinType::C, "w_c_bag_open");
    standardRestore(stat);
}

namespace {
// The base named here is "item_common", whose own registration supplies the references, Init and
// the Delobjctes field; that is why no registration function is passed.
const engine::ClassRegistration<item_airplane_key> airplaneKey("item_airplane_key", "item_common");
const engine::ClassRegistration<item_blind_key> blindKey("item_blind_key", "item_common");
const engine::ClassRegistration<item_fish_bait> fishBait("item_fish_bait", "item_common");
const engine::ClassRegistration<item_fishbone_parts> fishboneParts("item_fishbone_parts", "item_common");
const engine::ClassRegistration<item_iron_plate2> ironPlate2("item_iron_plate2", "item_common");
const engine::ClassRegistration<item_matna_key> matnaKey("item_matna_key", "item_common");
const engine::ClassRegistration<item_reheater_memo> reheaterMemo("item_reheater_memo", "item_common");
const engine::ClassRegistration<item_scale_parts_1> scaleParts1("item_scale_parts_1", "item_common");
const engine::ClassRegistration<item_scale_parts_2> scaleParts2("item_scale_parts_2", "item_common");
const engine::ClassRegistration<item_screwdriver> screwdriver("item_screwdriver", "item_common");
const engine::ClassRegistration<item_telescope> telescope("item_telescope", "item_common");
}  // namespace
