// Turns a recipe into samples.
#pragma once
#include <vector>

#include "synth/recipe.h"

namespace synth {

struct Clip {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1 .. 1
    long long frames() const { return static_cast<long long>(samples.size()) / channels; }
};

// The clip's length in samples per channel. A loop is exactly its length in beats, rounded to
// a whole sample, so it can repeat without a seam.
long long clipFrames(const Recipe& recipe);
Clip render(const Recipe& recipe);

}  // namespace synth
