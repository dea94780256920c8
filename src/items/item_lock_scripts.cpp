/*
 * Opens a code-lock window when the "atari" child of a close-up is tapped, and names the window
 * copies of each item for the restore. The lock name is passed without its "w_" prefix, which
 * openCodeLock adds.
 */
#include "items/item_lock_scripts.h"

#include "items/item_registration.h"
#include "platform/game_object.h"
#include "platform/log.h"

// The button is on the child, not on the close-up itself; if the child is missing, listen logs it
// and binds nothing.
void item_note_pc::Awake() { listen(gameObject()->findChild("atari"), "atari", &item_note_pc::onClick); }

void item_note_pc::onClick() { openCodeLock("c_note_pc_input_box", "C"); }

// inWindows gives null when the window or the copy is missing, so the list may hold a null entry;
// restoreHeldItem skips those.
std::vector<engine::GameObject*> item_note_pc::copies() const { return {inWindows("C", "w_c_case/item_note_pc")}; }

void item_sungrass_case::Awake() { listen(gameObject()->findChild("atari"), "atari", &item_sungrass_case::onClick); }

void item_sungrass_case::onClick() {
    engine::Log::write("item_sungrass_case onclick");
    openCodeLock("c_sun_grass_input_box", "C");
}

std::vector<engine::GameObject*> item_sungrass_case::copies() const {
    return {inWindows("C", "w_c_bag/item_sungrass_case")};
}

void item_wood_box::Awake() { listen(gameObject()->findChild("atari"), "atari", &item_wood_box::onClick); }

void item_wood_box::onClick() { openCodeLock("b_wood_box_input_box", "B"); }

// The wooden box lies in the drawer, which may already carry the closed desk's name.
std::vector<engine::GameObject*> item_wood_box::copies() const {
    // Both names are looked up and whichever copies exist are returned, so the result doesn't
    // depend on the drawer's current name.
    return {inWindows("B", "w_b_desk/item_wood_box"), inWindows("B", "w_b_desk_open/item_wood_box")};
}

namespace {
const engine::ClassRegistration<item_note_pc> notePc("item_note_pc", "Component",
                                                     registerItemScriptWithList<item_note_pc>);
const engine::ClassRegistration<item_sungrass_case> sungrassCase("item_sungrass_case", "Component",
                                                                 registerItemScriptWithList<item_sungrass_case>);
const engine::ClassRegistration<item_wood_box> woodBox("item_wood_box", "Component",
                                                       registerItemScriptWithList<item_wood_box>);
}  // namespace
