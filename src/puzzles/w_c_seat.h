// The key lock of the seaplane seat: the aeroplane key unlocks it and the game is cleared.
#pragma once
#include "puzzles/w_item_use_common.h"

class w_c_seat : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_c_seat";
    w_c_seat() : w_item_use_common(TAG, "keylock") {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_airplane_key"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override;
    void Exception() override;
    void Dependencies() override {}
};
