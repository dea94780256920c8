#include "platform/wav_info.h"

#include <cstdint>

namespace engine {
namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<WavInfo> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

}  // namespace

std::optional<WavInfo> readWavInfo(std::string_view b, std::string* error) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail(error, "not a RIFF/WAVE file");
    WavInfo info;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::string_view id = b.substr(at, 4);
        const std::uint64_t size = le32(b, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + size > b.size()) return fail(error, "the format chunk is cut short");
            std::uint16_t format = le16(b, body);
            if (format == formatExtensible && size >= 26) format = le16(b, body + 24);
            info.channels = le16(b, body + 2);
            info.sampleRate = static_cast<int>(le32(b, body + 4));
            info.bitsPerSample = le16(b, body + 14);
            info.floatSamples = format == formatFloat;
            if (format != formatPcm && format != formatFloat)
                return fail(error, "unsupported sample encoding " + std::to_string(format));
            if (info.channels < 1 || info.sampleRate < 1 || info.bitsPerSample < 8 || info.bitsPerSample % 8 != 0)
                return fail(error, "impossible sample layout");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail(error, "the data chunk comes before the format chunk");
            if (body + size > b.size()) return fail(error, "the data chunk is cut short");
            const std::uint64_t frameBytes = static_cast<std::uint64_t>(info.channels) * (info.bitsPerSample / 8);
            info.frames = static_cast<long long>(size / frameBytes);
            return info;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace engine
