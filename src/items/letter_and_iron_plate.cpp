/*
 * Uses up both parts, takes item_iron_plate2 and clears the removal list's objects; without a box
 * it stops before any stat word changes.
 */
#include "items/letter_and_iron_plate.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "scene/item_controller.h"

void combineLetterAndIronPlate(ItemScriptBase& tapped, engine::ObjList& removal) {
    ItemController* box = tapped.itemController.get();
    if (!box) {
        engine::Log::write(tapped.className() + "/onClick: （例外）itemControllerがありません。");
        return;
    }
    for (const auto& slot : box->ItemBoxs) {
        // Trying both names in each slot makes it irrelevant which part was tapped and where each
        // lies.
        for (const char* part : {"item_letter", "item_iron_plate"}) {
            engine::GameObject* icon = slot ? slot->findChild(part) : nullptr;
            if (!icon) continue;
            box->ItemUsed(icon);
            tapped.setStat(part, "USED");
        }
    }
    removal.push_back(tapped.gameObject()->ref());
    box->ItemGet("item_iron_plate2", removal, true);
    tapped.destroyAll(removal);
}
