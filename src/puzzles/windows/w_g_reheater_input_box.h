// The bath reheater panel: a lock of tap order, read from the reheater memo, which it uses up.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_g_reheater_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_g_reheater_input_box";
    w_g_reheater_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
};
