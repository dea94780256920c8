// The palm desk's symbol lock: once open, the open drawer takes over the desk window.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_b_desk_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_b_desk_input_box";
    w_b_desk_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
};
