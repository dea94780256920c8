#include "puzzles/base/input_box_reheater.h"

#include "platform/registry.h"

void InputBoxReheater::Init() {
    collectSlots();
    for (int i = 0; i < 4; ++i) bindButton(i, [i](InputBox& box) { static_cast<InputBoxReheater&>(box).onClick(i); });
    notify("_Inputbox_setup_complete");
}

void InputBoxReheater::OnEnable() { startRun(); }

void InputBoxReheater::startRun() {
    clickCount = 0;
    Locknums = {};
    isadtime = false;
}

void InputBoxReheater::onClick(int index) {
    if (!isSlot(index)) return;
    // A press out of order ends the run; it may itself be the first press of the right one.
    if (clickCount != answers[index]) startRun();
    Locknums[index] = clickCount;
    KeyCheck();
    clickCount = Locknums[index] == answers[index] ? clickCount + 1 : 0;
}

namespace {
const engine::ClassRegistration<InputBoxReheater> reg("InputBoxReheater", "InputBox");
}
