// The reheater panel: a lock of tap order. Each tap records how many correct taps came
// before it; a wrong tap starts the run again.
#pragma once
#include <cstdint>

#include "puzzles/input_box.h"

class InputBoxReheater : public InputBox {
public:
    int32_t clickCount = 0;

    void Init() override;
    void onClick(int index);
};
