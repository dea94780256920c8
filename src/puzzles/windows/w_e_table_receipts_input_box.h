// The little box on the receipts table: once open, its open version takes over the window.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_e_table_receipts_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_e_table_receipts_input_box";
    w_e_table_receipts_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;
};
