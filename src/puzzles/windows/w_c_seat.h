// The key lock of the seaplane seat: the aeroplane key unlocks it and the game is cleared.
// The unlock has a moment of its own before the fade: the key turns in the lock with a click.
#pragma once
#include "platform/routine.h"
#include "puzzles/base/w_item_use_common.h"

class w_c_seat : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_c_seat";
    // How long the key takes to turn, and how far (degrees, clockwise).
    static constexpr double UNLOCK_SECONDS = 0.5;
    static constexpr float UNLOCK_TURN = -90;
    w_c_seat() : w_item_use_common(TAG, "keylock") {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_airplane_key"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override;
    void Exception() override;
    void Dependencies() override {}

private:
    // The key turns; then the seat opens and the ending follows.
    engine::Routine unlockMoment();
    bool unlocking_ = false;
};
