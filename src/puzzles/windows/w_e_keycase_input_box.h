// The key case's slider lock: opened from the case's close-up, it gives the aeroplane key.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_e_keycase_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_e_keycase_input_box";
    w_e_keycase_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

private:
    // The case is used up and the aeroplane key goes into the item box.
    void handOverKey();
};
