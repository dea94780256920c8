// The island seen through the haze: once the telescope has been used on it, every tap opens
// the view through the telescope.
#pragma once
#include "puzzles/base/w_item_use_common.h"

class w_b_island : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_b_island";
    w_b_island() : w_item_use_common(TAG) {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_telescope"; }
    void Skip() override;
    void Select() override;
    void NotSelect() override {}
    void Exception() override {}
    void Dependencies() override {}
};
