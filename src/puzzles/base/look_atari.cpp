/*
 * Binds the tap on its own object and answers it through the room feedback, choosing the reply by
 * whether an item is in focus.
 */
#include "puzzles/base/look_atari.h"

#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"

void look_atari::Awake() {
    gimmick::bindTap<look_atari>(*this, gameObject(), &look_atari::onClick, "look_atari", gameObject()->name());
}

void look_atari::onClick() {
    // A focused item takes precedence, so lookText is not shown while one is selected.
    if (gimmick::focusedItem(itemController.get())) room_feedback::nothingHappens(world());
    else room_feedback::look(world(), lookText);
}

namespace {
const engine::ClassRegistration<look_atari> reg("look_atari", "Component", [](auto& c) {
    c.inject("itemController", &look_atari::itemController);
    c.field("lookText", &look_atari::lookText);
});
}
