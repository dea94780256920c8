/*
 * Tells the restore where each item's copies are drawn: in a zoom window and, for the cork and the
 * goggles, also on a page of the room. The objects are looked up anew on each call, and one that
 * isn't found appears as a null entry, which restoreHeldItem skips.
 */
#include "items/item_standalone_scripts.h"

#include "items/item_registration.h"

std::vector<engine::GameObject*> item_blue_key::copies() const {
    // The key is nested inside the open table, so the path names each step from the window down.
    return {inWindows("C", "w_c_table/c_table_open/item_blue_key")};
}

std::vector<engine::GameObject*> item_green_key::copies() const {
    // The copy is called "greenkey", not item_green_key, so it can't be found by the class name;
    // the red key's is "redkey" likewise.
    return {inWindows("A", "w_a_parasol_base/a_parasol_box_open/greenkey")};
}

std::vector<engine::GameObject*> item_red_key::copies() const {
    return {inWindows("D", "w_d_shell_input_box/box/redkey")};
}

std::vector<engine::GameObject*> item_cloth::copies() const {
    return {inWindows("A", "w_a_reclining_chair/item_cloth")};
}

// The cork on the terrace table of the first screen.
std::vector<engine::GameObject*> item_cork::copies() const {
    return {inWindows("A", "w_a_table/item_cork"), onScreen(0, "item_cork_obj")};
}

// The goggles on the deck table of the second screen.
std::vector<engine::GameObject*> item_goggles::copies() const {
    // Screen indexes start at 0, so 1 is the second page; the room copy also has its own name,
    // ending in "_obj".
    return {inWindows("B", "w_b_table/item_goggles"), onScreen(1, "item_goggles_obj")};
}

namespace {
const engine::ClassRegistration<item_blue_key> blueKey("item_blue_key", "Component",
                                                       registerItemScriptWithList<item_blue_key>);
const engine::ClassRegistration<item_green_key> greenKey("item_green_key", "Component",
                                                         registerItemScriptWithList<item_green_key>);
const engine::ClassRegistration<item_red_key> redKey("item_red_key", "Component",
                                                     registerItemScriptWithList<item_red_key>);
const engine::ClassRegistration<item_cloth> cloth("item_cloth", "Component", registerItemScriptWithList<item_cloth>);
const engine::ClassRegistration<item_cork> cork("item_cork", "Component", registerItemScriptWithList<item_cork>);
const engine::ClassRegistration<item_goggles> goggles("item_goggles", "Component",
                                                      registerItemScriptWithList<item_goggles>);
}  // namespace
