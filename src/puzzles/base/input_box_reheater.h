// The reheater panel: a lock of tap order. Each tap records how many correct taps came
// before it in the current run; the run starts afresh each time the panel is shown, and a
// wrong tap starts it again with that tap as its first.
#pragma once
#include <cstdint>

#include "puzzles/base/input_box.h"

class InputBoxReheater : public InputBox {
public:
    int32_t clickCount = 0;

    void Init() override;
    // The panel is shown: only what is pressed from now on counts.
    void OnEnable() override;
    void onClick(int index);

private:
    void startRun();
};
