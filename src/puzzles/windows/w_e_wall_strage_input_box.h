// The wall storage's safe lock: its three clues are only all visible once the bath is filled,
// the light is on and the blind is up.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_e_wall_strage_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_e_wall_strage_input_box";
    w_e_wall_strage_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
};
