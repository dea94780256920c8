/*
 * Turns a tap on the object's own button into a pick-up, handing the object to the item box.
 */
#include "items/item_fishbone_parts_obj.h"

#include "items/get_item_common.h"
#include "items/item_registration.h"
#include "platform/game_object.h"
#include "scene/item_controller.h"

void item_fishbone_parts_obj::Awake() { listen(gameObject(), gameObject()->name(), &item_fishbone_parts_obj::onClick); }

void item_fishbone_parts_obj::onClick() {
    ItemController* box = items("onClick");
    if (!box) return;
    // The list is read at the moment of the tap, so it includes whatever was added since the
    // start; without a get_item_common the box gets an empty list.
    const auto* pickUp = gameObject()->getComponent<get_item_common>();
    box->ItemGet(gameObject(), pickUp ? pickUp->DeleteObjects : engine::ObjList{}, true);
}

namespace {
const engine::ClassRegistration<item_fishbone_parts_obj> reg("item_fishbone_parts_obj", "Component",
                                                             injectItemReferences<item_fishbone_parts_obj>);
}
