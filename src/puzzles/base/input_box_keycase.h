// The key case lock: three sliders, each with an up and a down arrow ("input1_up",
// "input1_down", … "input3_down"). A slider rests in the middle, at the top or at the bottom
// (values 0, 1, 2); an arrow moves it one notch its way and is greyed out at the end of the track.
#pragma once
#include "puzzles/base/input_box.h"

class InputBoxKeycase : public InputBox {
public:
    static constexpr int SliderCount = 3;

    void Init() override;
    void up(int index) { slide(index, +1); }
    void down(int index) { slide(index, -1); }

private:
    void slide(int index, int notches);
    void showArrows(int index);
    std::array<engine::Ref<engine::Button>, SliderCount> upArrows_;
    std::array<engine::Ref<engine::Button>, SliderCount> downArrows_;
};
