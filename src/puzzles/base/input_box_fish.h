// The fish-eye lock: each of three rings turns a further 45 degrees per tap, four positions.
#pragma once
#include "puzzles/base/input_box.h"

class InputBoxFish : public InputBox {
public:
    void Init() override;
    void LockParts(int index);
};
