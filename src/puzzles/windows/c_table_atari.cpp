/*
 * Sends the same tap to one of two windows, depending on `isDentiUsed`. This class only reads the
 * flag; c_fish_born_box1_atari sets it when the fishbone goes in.
 */
#include "puzzles/windows/c_table_atari.h"

#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/upwin_controller.h"

void c_table_atari::Awake() {
    gimmick::bindTap<c_table_atari>(*this, gameObject(), &c_table_atari::OnClick, TAG, gameObject()->name());
}

void c_table_atari::OnClick() {
    engine::Log::write(std::string("Check == ") + (isDentiUsed ? "True" : "False"));
    UpwinController* windows = upwinController.get();
    if (!windows) {
        gimmick::log(TAG, "OnClick", "（例外）upwinControllerがありません。");
        return;
    }
    // The flag is read afresh on each tap: false opens the box with the bone slot, and the first
    // tap after the bone went in already opens the lock.
    windows->push(isDentiUsed ? "w_c_fish_born_input_box" : "w_c_fish_born_box1");
}

namespace {
const engine::ClassRegistration<c_table_atari> reg(c_table_atari::TAG, "Component", [](auto& c) {
    c.inject("upwinController", &c_table_atari::upwinController);
    c.field("isDentiUsed", &c_table_atari::isDentiUsed);
    c.method("OnClick", &c_table_atari::OnClick);
});
}  // namespace
