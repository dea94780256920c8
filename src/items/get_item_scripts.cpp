/*
 * Registers the stand-alone pick-up scripts and, for four items, names the second drawing in the
 * room. Those four override Dependencies to run the base version and then pass the object found by
 * onScreen to addRoomCopy. The other classes add nothing to PickUpScript and exist so that each
 * item has a type and a registered name of its own.
 */
#include "items/get_item_scripts.h"

#include "items/item_registration.h"

// The bottle floats on the waves of the screen "B".
void get_item_bottle::Dependencies() {
    // The override replaces the base version, so without this call the set-up that PickUpScript
    // does there would be skipped for the item.
    PickUpScript::Dependencies();
    addRoomCopy(onScreen("B", "item_bottle_obj"));
}

// The cork lies on the terrace table of the first screen.
void get_item_cork::Dependencies() {
    PickUpScript::Dependencies();
    // Screens are given here by an index counted from 0, while the bottle's is given by its
    // letter.
    addRoomCopy(onScreen(0, "item_cork_obj"));
}

// The goggles lie on the deck table of the second screen.
void get_item_goggles::Dependencies() {
    PickUpScript::Dependencies();
    addRoomCopy(onScreen(1, "item_goggles_obj"));
}

// Like the bottle, this item has its room drawing on screen B, and it must be named here to go
// when the item is taken.
void get_item_screwdriver::Dependencies() {
    PickUpScript::Dependencies();
    addRoomCopy(onScreen("B", "item_screwdriver_obj"));
}

namespace {
// Constructing these objects during static initialization is what registers the classes; nothing
// refers to them afterwards. A new script needs a line of its own, with the same class in both
// template arguments.
const engine::ClassRegistration<get_item_blind_key> blindKey("get_item_blind_key", "Component",
                                                             registerPickUpScript<get_item_blind_key>);
const engine::ClassRegistration<get_item_bottle> bottle("get_item_bottle", "Component",
                                                        registerPickUpScript<get_item_bottle>);
const engine::ClassRegistration<get_item_cloth> cloth("get_item_cloth", "Component",
                                                      registerPickUpScript<get_item_cloth>);
const engine::ClassRegistration<get_item_cork> cork("get_item_cork", "Component", registerPickUpScript<get_item_cork>);
const engine::ClassRegistration<get_item_fish_bait> fishBait("get_item_fish_bait", "Component",
                                                             registerPickUpScript<get_item_fish_bait>);
const engine::ClassRegistration<get_item_goggles> goggles("get_item_goggles", "Component",
                                                          registerPickUpScript<get_item_goggles>);
const engine::ClassRegistration<get_item_note_pc> notePc("get_item_note_pc", "Component",
                                                         registerPickUpScript<get_item_note_pc>);
const engine::ClassRegistration<get_item_screwdriver> screwdriver("get_item_screwdriver", "Component",
                                                                  registerPickUpScript<get_item_screwdriver>);
const engine::ClassRegistration<get_item_sungrass_case> sungrassCase("get_item_sungrass_case", "Component",
                                                                     registerPickUpScript<get_item_sungrass_case>);
const engine::ClassRegistration<get_item_telescope> telescope("get_item_telescope", "Component",
                                                              registerPickUpScript<get_item_telescope>);
const engine::ClassRegistration<get_item_wood_box> woodBox("get_item_wood_box", "Component",
                                                           registerPickUpScript<get_item_wood_box>);
}  // namespace
