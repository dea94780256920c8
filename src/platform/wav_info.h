// What a WAV clip holds, read from its header: the layout of its samples and its length.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floatSamples = false;
    long long frames = 0;  // samples per channel
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads the header of a RIFF/WAVE file of PCM or float samples. Anything else, or a file cut
// short, gives nullopt and the reason in `error`.
std::optional<WavInfo> readWavInfo(std::string_view bytes, std::string* error);

}  // namespace engine
