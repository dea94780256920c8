/*
 * Turns taps on zones inside windows into calls on the window stack: an opening zone pushes the
 * window it was given, and c_body_2_atari pops the top one. The base class binds the tap and hands
 * out the stack, so a derived zone supplies just its onClick.
 */
#include "puzzles/windows/window_hit_zones.h"

#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/upwin_controller.h"

void WindowHitZone::Awake() {
    // Bound through the base's onClick; the call reaches the derived zone's override.
    gimmick::bindTap<WindowHitZone>(*this, gameObject(), &WindowHitZone::onClick, scriptName_, gameObject()->name());
}

UpwinController* WindowHitZone::windows() const {
    // A missing stack is logged here and returned as null, so the callers skip the tap quietly.
    if (!upwinController) gimmick::log(scriptName_, "onClick", "（例外）upwinControllerがありません。");
    return upwinController.get();
}

void WindowOpeningZone::onClick() {
    if (UpwinController* w = windows()) w->push(window_);
}

void c_body_2_atari::onClick() {
    if (UpwinController* w = windows()) w->pop();
}

namespace {
// The injection and the tap method are registered once here; the zones below name this class as
// their parent.
const engine::ClassRegistration<WindowHitZone> base("WindowHitZone", "Component", [](auto& c) {
    c.inject("upwinController", &WindowHitZone::upwinController);
    c.method("onClick", &WindowHitZone::onClick);
});
const engine::ClassRegistration<a_parasol_box_atari> parasol("a_parasol_box_atari", "WindowHitZone");
const engine::ClassRegistration<a_airplane_toys_atari> toys("a_airplane_toys_atari", "WindowHitZone");
const engine::ClassRegistration<b_desk_atari> desk("b_desk_atari", "WindowHitZone");
const engine::ClassRegistration<c_bag_atari> bag("c_bag_atari", "WindowHitZone");
const engine::ClassRegistration<c_case_atari> briefcase("c_case_atari", "WindowHitZone");
const engine::ClassRegistration<d_entrance_input_box_atari> entrance("d_entrance_input_box_atari", "WindowHitZone");
const engine::ClassRegistration<d_shell_input_box_atari> shell("d_shell_input_box_atari", "WindowHitZone");
const engine::ClassRegistration<c_body_2_atari> body2("c_body_2_atari", "WindowHitZone");
}  // namespace
