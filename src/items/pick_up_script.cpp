/*
 * Fills DeleteObjects with the script's own object and the room copies that exist.
 */
#include "items/pick_up_script.h"

#include "platform/game_object.h"

void PickUpScript::Dependencies() { DeleteObjects.push_back(gameObject()->ref()); }

void PickUpScript::addRoomCopy(engine::GameObject* copy) {
    if (copy) DeleteObjects.push_back(copy->ref());
}
