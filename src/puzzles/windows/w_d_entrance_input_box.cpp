/*
 * Runs the entrance door's lock, in which a slot's count is shown as a pile of marks. Awake
 * collects the marks and checks that the letter is in hand, showCount redraws one slot, and both
 * success and restore swap in the open door before disposing of the lock.
 */
#include "puzzles/windows/w_d_entrance_input_box.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void w_d_entrance_input_box::Awake() {
    SlotLock::Awake();
    // Names count from 1 and the array from 0: "input_disp2_3" ends up in dispgroup[1][2].
    for (size_t k = 1; k <= dispgroup.size(); ++k) {
        engine::ObjList& marks = dispgroup[k - 1];
        marks.clear();
        for (int n = 1; n <= 3; ++n) {
            engine::GameObject* mark =
                gameObject()->findChild("input_disp" + std::to_string(k) + "_" + std::to_string(n));
            // A mark that is not found still takes its place as an empty ref, so that positions
            // keep matching the count.
            marks.push_back(mark ? mark->ref() : engine::ObjRef());
        }
    }
    conditions.Add("item_letter", "AVAILABLE");
    getConditionsWithDict(conditions);
}

void w_d_entrance_input_box::getConditionsWithDict(const ClearConditions& list) {
    // Stops at the first entry that does not match, so the flag ends true when the whole list
    // matches. An empty list leaves the flag unchanged.
    for (const auto& [key, word] : list.entries()) {
        const std::string stat = statOf(key);
        const std::string what = windowName() + " " + key + " === " + stat;
        if (stat != word) {
            engine::Log::write("クリア条件を満たしていません === " + what);
            isClearconditions = false;
            return;
        }
        engine::Log::write("クリア条件を満たしています。 === " + what);
        isClearconditions = true;
    }
}

void w_d_entrance_input_box::showCount(int i) {
    // The marks pile up with the count and all go at the wrap to 0.
    const int32_t count = Locknums[i];
    // With a count of 2, marks 0 and 1 are on and mark 2 is off; with 0 they are all off. Before
    // Awake has filled the group the list is empty and nothing happens.
    const engine::ObjList& marks = dispgroup[i];
    for (size_t n = 0; n < marks.size(); ++n)
        if (marks[n]) marks[n]->setActive(static_cast<int32_t>(n) < count);
}

void w_d_entrance_input_box::playTapSound() const { MainController::PlaySE_panel_btn(world()); }

void w_d_entrance_input_box::restore(const std::string& stat) {
    if (stat != "OPEN") return;
    swapInOpenDoor();
    // The letter stays in the item box: it is still needed indoors for the iron plate.
    dispose();
}

void w_d_entrance_input_box::_Inputbox_success() {
    logSolved(false);
    playSE("entrance_open");
    setStat(row(), "OPEN");
    swapInOpenDoor();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    dispose();
}

namespace {
const engine::ClassRegistration<w_d_entrance_input_box> reg(w_d_entrance_input_box::TAG, "SlotLock", [](auto& c) {
    c.field("Delobjctes", &w_d_entrance_input_box::Delobjctes);
    c.field("w_d_entrance_open", &w_d_entrance_input_box::w_d_entrance_open);
});
}  // namespace
