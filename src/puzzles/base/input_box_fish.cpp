/*
 * Advances a ring's value on each tap, turns its display to match and has the widget check the
 * row.
 */
#include "puzzles/base/input_box_fish.h"

#include "platform/game_object.h"
#include "platform/registry.h"

void InputBoxFish::Init() {
    collectSlots();
    for (int i = 0; i < 3; ++i) bindButton(i, [i](InputBox& box) { static_cast<InputBoxFish&>(box).LockParts(i); });
    notify("_Inputbox_setup_complete");
}

void InputBoxFish::LockParts(int index) {
    if (!isSlot(index)) return;
    Locknums[index] = (Locknums[index] + 1) % 4;
    // Values 0 to 3 give 0, 45, 90 and 135 degrees, negated; the tap after value 3 returns to 0.
    if (auto* disp = display(index)) disp->setRotation(-static_cast<float>(Locknums[index] * 45 % 180));
    KeyCheck();
}

namespace {
const engine::ClassRegistration<InputBoxFish> reg("InputBoxFish", "InputBox");
}
