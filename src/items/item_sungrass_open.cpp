/*
 * Exchanges the opened case for item_sungrass on a tap.
 */
#include "items/item_sungrass_open.h"

#include "items/item_registration.h"
#include "platform/game_object.h"
#include "scene/item_controller.h"

void item_sungrass_open::Awake() { listen(gameObject()->findChild("atari"), "atari", &item_sungrass_open::onClick); }

void item_sungrass_open::onClick() {
    ItemController* box = items("onClick");
    if (!box) return;
    box->ItemGet("item_sungrass", DeleteObjects, true);
    // item_sungrass reads this word at the start of the scene and returns to the box because of
    // it.
    setStat("c_sun_grass_input_box", "USED");
    for (engine::GameObject* icon : slotIcons("item_sungrass_open")) {
        // The reference is taken before removeIcon, which destroys the icon.
        DeleteObjects.push_back(icon->ref());
        removeIcon(icon);
    }
}

namespace {
const engine::ClassRegistration<item_sungrass_open> reg("item_sungrass_open", "Component", [](auto& c) {
    registerItemScript(c);
    c.field("DeleteObjects", &item_sungrass_open::DeleteObjects);
});
}  // namespace
