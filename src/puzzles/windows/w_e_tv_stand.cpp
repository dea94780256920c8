/*
 * Unlocks the stand with the key: Select saves both states, closes the window, lets InitTask swap
 * in the open stand and opens the window again. A restore with "unlock" runs the same InitTask, so
 * both ways end alike.
 */
#include "puzzles/windows/w_e_tv_stand.h"

#include "platform/registry.h"
#include "puzzles/windows/w_e_tv_stand_open.h"
#include "scene/upwin_controller.h"

void w_e_tv_stand::Awake() {
    w_item_use_common::Awake();
    bindTurtle(*gameObject(), TAG);
}

void w_e_tv_stand::Select() {
    setItemState("USED");
    setWinState("unlock");
    UpwinController* w = windows("Select");
    if (w) w->pop();
    InitTask("unlock");
    // The open stand holds this name by now.
    if (w) w->push("w_e_tv_stand");
}

void w_e_tv_stand::InitTask(const std::string& stat) {
    if (stat != "unlock") return;
    replaceObj("w_e_tv_stand", "w_e_tv_stand_lock", w_open.get());
    dispose();
}

void w_e_tv_stand::NotSelect() { engine::Log::write(std::string(TAG) + "/NotSelect"); }

void w_e_tv_stand::Exception() { engine::Log::write(std::string(TAG) + "/Exception"); }

namespace {
const engine::ClassRegistration<w_e_tv_stand> reg(w_e_tv_stand::TAG, "w_item_use_common");
}
