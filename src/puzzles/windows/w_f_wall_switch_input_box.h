// The lounge's letter switch: once open, its open version (with the reheater memo) replaces it.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_f_wall_switch_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_f_wall_switch_input_box";
    w_f_wall_switch_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
};
