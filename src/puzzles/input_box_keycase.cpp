/*
 * Advances a slider's value on each tap, moves its display to the matching height and then checks
 * the lock.
 */
#include "puzzles/input_box_keycase.h"

#include "platform/game_object.h"
#include "platform/registry.h"

namespace {
// The world height of a slider for each value.
constexpr float kHeights[3] = {0, 100, -100};
}  // namespace

void InputBoxKeycase::Init() {
    collectSlots();
    for (int i = 0; i < 3; ++i) bindButton(i, [i](InputBox& box) { static_cast<InputBoxKeycase&>(box).onClick(i); });
    notify("_Inputbox_setup_complete");
}

void InputBoxKeycase::onClick(int index) {
    if (!isSlot(index)) return;
    // The value runs 0, 1, 2 and back to 0, so it always indexes kHeights: from 2 the slider goes
    // from -100 to 0.
    Locknums[index] = (Locknums[index] + 1) % 3;
    if (auto* disp = display(index)) {
        engine::Vec3 p = disp->position();
        p.y = kHeights[Locknums[index]];
        disp->setPosition(p);
    }
    KeyCheck();
}

namespace {
const engine::ClassRegistration<InputBoxKeycase> reg("InputBoxKeycase", "InputBox");
}
