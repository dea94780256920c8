/*
 * Restores the plate from its stat word and, on a tap with item_letter focused, runs the same
 * combination that item_letter runs from its side.
 */
#include "items/item_iron_plate.h"

#include "items/letter_and_iron_plate.h"
#include "platform/game_object.h"
#include "platform/registry.h"

void item_iron_plate::Awake() { listen(gameObject(), gameObject()->name(), &item_iron_plate::onClick); }

void item_iron_plate::InitTask(const std::string& stat) {
    AddDependence(WinType::E, "w_e_wall_strage_open");
    AddDependence(WinType::E, "w_e_wall_strage");
    standardRestore(stat);
}

void item_iron_plate::onClick() {
    if (!partnerFocused("item_letter")) return;
    // Delobjctes still holds the window copies registered in InitTask, so they go too.
    combineLetterAndIronPlate(*this, Delobjctes);
}

namespace {
const engine::ClassRegistration<item_iron_plate> reg("item_iron_plate", "item_common");
}
