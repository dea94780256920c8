/*
 * Lets the screwdriver take out the screw and passes the fish object's name to the detached
 * window. Select stores the new state, then runs InitTask, the same path a restore takes, between
 * popping the old window and pushing the new one.
 */
#include "puzzles/windows/w_d_fish_object_screw.h"

#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_d_fish_object_screw::Select() {
    setItemState("USED");
    setWinState("detach");
    UpwinController* w = windows("Select");
    if (w) w->pop();
    InitTask("detach");
    if (w) w->push("w_d_fish_object");
}

void w_d_fish_object_screw::InitTask(const std::string& stat) {
    engine::GameObject* container = upwinController ? upwinController->container("D") : nullptr;
    engine::GameObject* store = container ? container->findChild("w_d_store") : nullptr;
    // Listed before the check on the word, so the cover is already in the list when dispose runs.
    gimmick::addEntry(Delobjctes, store ? store->findChild("fish_cover") : nullptr);
    if (stat != "detach") return;
    // Whichever window carries the fish object's name now leaves it to the detached one.
    if (engine::GameObject* current = container ? container->findChild("w_d_fish_object") : nullptr)
        current->setName("w_d_fish_object_old2");
    replaceObj("w_d_fish_object", "w_d_fish_object_detach", w_open.get());
    dispose();
}

namespace {
const engine::ClassRegistration<w_d_fish_object_screw> reg(w_d_fish_object_screw::TAG, "w_item_use_common");
}
