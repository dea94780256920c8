#include "puzzles/windows/w_b_island.h"

#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_b_island::InitTask(const std::string& stat) {
    if (stat == "palm_1") isSkip = true;
}

// Runs right after Select too, so the palm view opens as soon as the telescope is used.
void w_b_island::Skip() {
    if (UpwinController* w = windows("Skip")) w->push("w_b_palm_1");
}

void w_b_island::Select() {
    setItemState("USED");
    setWinState("palm_1");
    isSkip = true;
}

namespace {
const engine::ClassRegistration<w_b_island> reg(w_b_island::TAG, "w_item_use_common");
}
