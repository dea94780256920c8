/*
 * Binds an up and a down arrow to each slider and turns a tap into a move between three notches.
 * The stored slot value numbers the notches in a different order from their height, so each move
 * converts value to notch, steps, and converts back before the display, the arrows and the key
 * check follow.
 */
#include "puzzles/base/input_box_keycase.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"

namespace {
// Slot value by notch (bottom, middle, top) and the world height of each value.
constexpr int32_t kValueAt[3] = {2, 0, 1};
constexpr float kHeights[3] = {0, 100, -100};

int notchOf(int32_t value) { return value == 1 ? 1 : value == 2 ? -1 : 0; }
}  // namespace

void InputBoxKeycase::Init() {
    collectSlots();
    for (int i = 0; i < SliderCount; ++i) {
        const std::string slot = "input" + std::to_string(i + 1);
        auto arrow = [&](const char* way, auto handler) {
            engine::GameObject* child = gameObject()->findChild(slot + way);
            auto* button = child ? child->getComponent<engine::Button>() : nullptr;
            if (!button) return engine::Ref<engine::Button>();
            // The listener holds a reference and looks the widget up at tap time, so a tap after
            // the widget is gone does nothing.
            button->addListener([self = refAs<InputBoxKeycase>(), i, handler] {
                if (auto* box = self.get()) (box->*handler)(i);
            });
            return button->refAs<engine::Button>();
        };
        upArrows_[i] = arrow("_up", &InputBoxKeycase::up);
        downArrows_[i] = arrow("_down", &InputBoxKeycase::down);
        // The scene puts every slider in the middle, where its value 0 is.
        showArrows(i);
    }
    notify("_Inputbox_setup_complete");
}

void InputBoxKeycase::slide(int index, int notches) {
    if (index < 0 || index >= SliderCount) return;
    // Up from the bottom: value 2 is notch -1, plus 1 gives notch 0, and kValueAt[1] is value 0 at
    // height 0. The clamp keeps the table index within 0 to 2.
    const int notch = std::clamp(notchOf(Locknums[index]) + notches, -1, 1);
    Locknums[index] = kValueAt[notch + 1];
    if (auto* disp = display(index)) {
        engine::Vec3 p = disp->position();
        p.y = kHeights[Locknums[index]];
        disp->setPosition(p);
    }
    showArrows(index);
    KeyCheck();
}

void InputBoxKeycase::showArrows(int index) {
    const int32_t value = Locknums[index];
    // An arrow that has nowhere left to move the slider says so.
    if (auto* b = upArrows_[index].get()) b->interactable = notchOf(value) < 1;
    if (auto* b = downArrows_[index].get()) b->interactable = notchOf(value) > -1;
}

namespace {
const engine::ClassRegistration<InputBoxKeycase> reg("InputBoxKeycase", "InputBox");
}
