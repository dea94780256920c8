// The key case lock: three sliders, each stepping through the middle, up and down.
#pragma once
#include "puzzles/input_box.h"

class InputBoxKeycase : public InputBox {
public:
    void Init() override;
    void onClick(int index);
};
