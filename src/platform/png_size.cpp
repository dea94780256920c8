#include "platform/png_size.h"

#include <cstdint>

namespace engine {
namespace {
constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
// The header chunk comes first: its length and type, then the width and the height.
constexpr std::size_t kTypeAt = 12, kWidthAt = 16, kHeaderEnd = 24;
// The format keeps both below 2^31.
constexpr std::uint32_t kLargest = 0x7fffffff;

std::uint32_t bigEndian(std::string_view b, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}
}  // namespace

std::optional<PngSize> pngSize(std::string_view file) {
    if (file.size() < kHeaderEnd || !file.starts_with(kSignature) || file.substr(kTypeAt, 4) != "IHDR")
        return std::nullopt;
    const std::uint32_t w = bigEndian(file, kWidthAt), h = bigEndian(file, kWidthAt + 4);
    if (w == 0 || h == 0 || w > kLargest || h > kLargest) return std::nullopt;
    return PngSize{static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace engine
