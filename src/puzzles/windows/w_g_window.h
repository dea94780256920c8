// The bathroom window with its blind down: the blind key raises it, on screen G as well.
#pragma once
#include "puzzles/base/w_item_use_common.h"

class w_g_window : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_g_window";
    w_g_window() : w_item_use_common(TAG) {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_blind_key"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override {}
    void Exception() override {}
    void Dependencies() override {}
};
