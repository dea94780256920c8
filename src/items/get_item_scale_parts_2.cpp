/*
 * Uses up the wooden box as the part is taken: finds its icon, hands it to the item controller,
 * then writes the stat word.
 */
#include "items/get_item_scale_parts_2.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/item_controller.h"

void get_item_scale_parts_2::OptionalTask() {
    get_item_common::OptionalTask();
    // With several icons the last one wins; with none, box_item keeps what it held.
    for (engine::GameObject* icon : slotIcons("item_wood_box")) box_item = icon->ref();
    engine::GameObject* woodBox = box_item.get();
    if (!woodBox) return;
    ItemController* box = items("OptionalTask");
    if (!box) return;
    box->ItemUsed(woodBox);
    setStat("item_wood_box", "USED");
}

namespace {
const engine::ClassRegistration<get_item_scale_parts_2> reg("get_item_scale_parts_2", "get_item_common", [](auto& c) {
    c.field("box_item", &get_item_scale_parts_2::box_item);
});
}  // namespace
