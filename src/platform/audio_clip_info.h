// What a sound clip holds, read from its header without decoding it: its encoding, the layout
// of its samples and its length. Clips are WAV (effects) or Ogg Vorbis (music).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct ClipInfo {
    enum class Format { Wav, OggVorbis };
    Format format = Format::Wav;
    int channels = 0;
    int sampleRate = 0;
    long long frames = 0;  // samples per channel
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads a RIFF/WAVE file of PCM or float samples, or an Ogg Vorbis stream (its identification
// header, and its length from the granule position of its last page). Anything else, or a
// stream cut short, gives nullopt and the reason in `error`.
std::optional<ClipInfo> readClipInfo(std::string_view bytes, std::string* error);

}  // namespace engine
