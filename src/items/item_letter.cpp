/*
 * Starts the combination from the letter's side, as item_iron_plate does from the plate's.
 */
#include "items/item_letter.h"

#include "items/item_registration.h"
#include "items/letter_and_iron_plate.h"
#include "platform/game_object.h"

void item_letter::Awake() { listen(gameObject(), gameObject()->name(), &item_letter::onClick); }

void item_letter::onClick() {
    // partnerFocused has already given the feedback for a wrong item, so nothing more happens
    // here.
    if (!partnerFocused("item_iron_plate")) return;
    combineLetterAndIronPlate(*this, Delobjctes);
}

namespace {
const engine::ClassRegistration<item_letter> reg("item_letter", "Component", registerItemScriptWithList<item_letter>);
}
