/*
 * Counts taps per slot, compares the row with the answer and runs the delay before the solved
 * call. A tap goes through LockNo to KeyCheck, which arms or clears the timer that Update counts
 * up. KeyCheck consults isClearconditions, so the conditions have to be evaluated before a tap can
 * arm it.
 */
#include "puzzles/base/slot_lock.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"

SlotLock::SlotLock(std::string scriptName, std::string windowName, Slots slots)
    : StandaloneLock(std::move(scriptName), std::move(windowName)), slots_(std::move(slots)) {
    Locknums.assign(slots_.count, 0);
    updateLeavesDrawingAlone_ = true;
}

void SlotLock::Awake() {
    static constexpr void (SlotLock::*handlers[])() = {&SlotLock::LockNo1, &SlotLock::LockNo2, &SlotLock::LockNo3,
                                                       &SlotLock::LockNo4, &SlotLock::LockNo5};
    inputbtns.assign(slots_.count, {});
    // Handlers exist for five slots, which bounds the loop. An absent button leaves its entry
    // empty and the other slots still bind.
    for (int i = 0; i < slots_.count && i < static_cast<int>(std::size(handlers)); ++i) {
        engine::GameObject* child = gameObject()->findChild("input" + std::to_string(i + 1));
        auto* button = child ? child->getComponent<engine::Button>() : nullptr;
        if (!button) continue;
        inputbtns[i] = button->refAs<engine::Button>();
        button->addListener([self = refAs<SlotLock>(), tap = handlers[i]] {
            if (auto* lock = self.get()) (lock->*tap)();
        });
    }
}

void SlotLock::LockNo(int i) {
    if (i < 0 || i >= slots_.count) return;
    if (++Locknums[i] >= slots_.values) Locknums[i] = 0;
    showCount(i);
    KeyCheck();
}

void SlotLock::KeyCheck() {
    addTime = 0;
    isadtime = false;
    for (int i = 0; i < slots_.count; ++i)
        engine::Log::write("input" + std::to_string(i + 1) + " == " + std::to_string(Locknums[i]));
    playTapSound();
    if (!isClearconditions) return;
    // The lengths are compared too: an answer with more or fewer entries than Locknums does not
    // match.
    if (std::equal(Locknums.begin(), Locknums.end(), slots_.answer.begin(), slots_.answer.end())) isadtime = true;
}

void SlotLock::Update() {
    if (!isadtime) return;
    addTime += static_cast<float>(world().deltaTime());
    if (addTime < 1.0f) return;
    // Disarmed before the success call, so one matching tap reports success once.
    isadtime = false;
    // The constructor declared that Update leaves the drawing alone, so the one pass that may
    // change it has to say so.
    world().drawingChanged();
    _Inputbox_success();
}

double SlotLock::updateDueIn() const { return isadtime ? world().realSecondsFor(1.0 - addTime) : engine::kNeverDue; }

// Entries are read in order and the last one examined decides; an empty list leaves
// isClearconditions unchanged. A "none" after entries that hold ends the check as met, while one
// behind a failing entry is not reached.
void SlotLock::evaluateLikeWidget(const ClearConditions& list) {
    for (const auto& [key, word] : list.entries()) {
        if (key == "none") {
            isClearconditions = true;
            return;
        }
        const std::string stat = statOf(key);
        if (stat != word) {
            engine::Log::write("クリア条件を満たしていません === " + key + " === " + stat);
            isClearconditions = false;
            return;
        }
        isClearconditions = true;
    }
}

void SlotLock::switchButtonsOff() {
    for (int k = 1; k <= slots_.count; ++k)
        if (engine::GameObject* child = gameObject()->findChild("input" + std::to_string(k)))
            if (auto* button = child->getComponent<engine::Button>()) button->interactable = false;
}

namespace {
const engine::ClassRegistration<SlotLock> reg("SlotLock", "StandaloneLock",
                                              [](auto& c) { c.method("getConditions", &SlotLock::getConditions); });
}  // namespace
