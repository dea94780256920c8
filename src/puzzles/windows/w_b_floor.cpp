/*
 * Swaps the dirty floor window for the clean one, either when the cloth is used or when "clean" is
 * already stored. Both ways go through InitTask.
 */
#include "puzzles/windows/w_b_floor.h"

#include "platform/registry.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

void w_b_floor::Select() {
    setItemState("USED");
    setWinState("clean");
    UpwinController* w = windows("Select");
    // Closed before the swap and pushed again after it, so that `w_b_floor` then names the clean
    // floor.
    if (w) w->pop();
    InitTask("clean");
    if (w) w->push("w_b_floor");
}

void w_b_floor::InitTask(const std::string& stat) {
    if (stat != "clean") return;
    replaceObj("w_b_floor", "w_b_floor_dirty", w_open.get());
    dispose();
}

void w_b_floor::Dependencies() {
    gimmick::addEntry(Delobjctes, gimmick::screenChild(screenController.get(), "B", "oil_obj"));
}

namespace {
const engine::ClassRegistration<w_b_floor> reg(w_b_floor::TAG, "w_item_use_common");
}
