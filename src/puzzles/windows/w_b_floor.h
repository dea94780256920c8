// The oily floor of the deck: wiped with the cloth, the clean floor takes over its window and
// the oil stain leaves screen B.
#pragma once
#include "puzzles/base/w_item_use_common.h"

class w_b_floor : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_b_floor";
    w_b_floor() : w_item_use_common(TAG) {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_cloth"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override {}
    void Exception() override {}
    void Dependencies() override;
};
