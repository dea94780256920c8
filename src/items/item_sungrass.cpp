/*
 * Decides from three stat words whether the sunglasses leave the box or return to it.
 */
#include "items/item_sungrass.h"

#include "items/item_registration.h"

void item_sungrass::InitTask(const std::string& own) {
    // With own "USED" but the toy lock not yet "OPEN", the second branch still applies.
    if (own == "USED" && stat("a_airplane_toys_input_box") == "OPEN") {
        for (engine::GameObject* icon : slotIcons("item_sungrass")) removeIcon(icon);
    } else if (stat("c_sun_grass_input_box") == "USED") {
        takeQuietly("item_sungrass", {});
    }
}

namespace {
const engine::ClassRegistration<item_sungrass> reg("item_sungrass", "Component", registerItemScript<item_sungrass>);
}
