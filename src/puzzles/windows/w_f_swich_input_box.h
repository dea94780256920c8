// The lounge's light switch panel: eight switches. Once on, the lamp glow of the lounge
// blinks, the lit wall object takes over the dark one, and the panel shows the solved row
// behind a cover.
#pragma once
#include <string>
#include <vector>

#include "puzzles/base/w_input_box_common.h"

class w_f_swich_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_f_swich_input_box";
    // The stat word of the last restore; the switch reacts only while it was "NOT_OPEN".
    std::string currentStatus;
    engine::ObjList btndisps;
    std::vector<std::string> btnsprites;
    engine::ObjRef blocker;

    w_f_swich_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

private:
    void showSolvedRow();
    void lightUp();
};
