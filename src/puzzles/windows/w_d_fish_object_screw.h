// The screw holding the fish sculpture's belly: the screwdriver takes it out, the belly plate
// goes and the detached window takes over the fish object's name.
#pragma once
#include "puzzles/base/w_item_use_common.h"

class w_d_fish_object_screw : public w_item_use_common {
public:
    static constexpr const char* TAG = "w_d_fish_object_screw";
    w_d_fish_object_screw() : w_item_use_common(TAG, "fish_parts2") {}

    void InitTask(const std::string& stat) override;
    std::string TargetItemName() override { return "item_screwdriver"; }
    void Skip() override {}
    void Select() override;
    void NotSelect() override {}
    void Exception() override {}
    void Dependencies() override {}
};
