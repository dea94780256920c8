// A standalone lock that builds its own row of slots instead of using the input box widget:
// the buttons "input1" … "inputN" count their taps, the lock shows each count its own way,
// and one second after a tap that makes the row match, with the conditions met, it is solved.
// Every tap judges the row afresh, so a tap that breaks the row within that second stops it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "puzzles/base/standalone_lock.h"

namespace engine {
class Button;
}

class SlotLock : public StandaloneLock {
public:
    bool isClearconditions = false;
    float addTime = 0;
    bool isadtime = false;
    std::vector<engine::Ref<engine::Button>> inputbtns;
    std::vector<int32_t> Locknums;

    // Builds the slots when the lock first becomes active.
    void Awake() override;
    // The success timer; the success says what it changes.
    void Update() override;
    double updateDueIn() const override;
    // Evaluates the lock's own conditions; called each time the window opens.
    virtual void getConditions() = 0;

    void LockNo1() { LockNo(0); }
    void LockNo2() { LockNo(1); }
    void LockNo3() { LockNo(2); }
    void LockNo4() { LockNo(3); }
    void LockNo5() { LockNo(4); }
    void KeyCheck();

protected:
    struct Slots {
        int count;                // N
        int32_t values;           // a count wraps to 0 at this value
        std::vector<int> answer;  // from slot 1
    };
    SlotLock(std::string scriptName, std::string windowName, Slots slots);

    // Shows the new count of slot i.
    virtual void showCount(int i) = 0;
    virtual void playTapSound() const = 0;
    // The check of the input box widget: "none" counts as met, the first failing entry stops.
    void evaluateLikeWidget(const ClearConditions& list);
    // The slot buttons no longer react to taps.
    void switchButtonsOff();

private:
    void LockNo(int i);
    Slots slots_;
};
