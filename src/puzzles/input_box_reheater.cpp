/*
 * Checks tap order by writing the running count into the tapped slot.
 */
#include "puzzles/input_box_reheater.h"

#include "platform/registry.h"

void InputBoxReheater::Init() {
    collectSlots();
    for (int i = 0; i < 4; ++i) bindButton(i, [i](InputBox& box) { static_cast<InputBoxReheater&>(box).onClick(i); });
    notify("_Inputbox_setup_complete");
}

void InputBoxReheater::onClick(int index) {
    if (!isSlot(index)) return;
    // A slot whose answer is 2 must be tapped when the count is 2; the count then becomes 3, while
    // a mismatch returns it to 0.
    Locknums[index] = clickCount;
    KeyCheck();
    ++clickCount;
    // The values already written stay until their slots are tapped again.
    if (Locknums[index] != answers[index]) clickCount = 0;
}

namespace {
const engine::ClassRegistration<InputBoxReheater> reg("InputBoxReheater", "InputBox");
}
