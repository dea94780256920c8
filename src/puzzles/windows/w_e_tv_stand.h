// The locked television stand: the matna key opens it, and the open stand takes over its window.
#pragma once
#include "puzzles/base/w_item_use_common.h"

class w_e_tv_stand : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_e_tv_stand";
    w_e_tv_stand() : w_item_use_common(TAG, "keylock") {}

    // The key lock's taps, and the turtle picture hidden.
    void Awake() override;

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_matna_key"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override;
    void Exception() override;
    void Dependencies() override {}
};
