// The eye of the fish sculpture: three rings. Once open, the eye cover slides away and the
// screw window takes over the sculpture's window name.
#pragma once
#include "puzzles/base/w_input_box_common.h"

class w_d_fish_object_input_box : public w_input_box_common {
public:
    static constexpr const char* TAG = "w_d_fish_object_input_box";
    w_d_fish_object_input_box() : w_input_box_common(TAG) {}

    void setConditions() override;
    void InitTask(const std::string& stat) override;
    void _Inputbox_setup_complete() override;
    void _Inputbox_success() override;

private:
    // Once the cover is out of the way: the screw window replaces the eye.
    void showScrew(engine::GameObject* cover);
};
