// The pixel size a PNG file declares in its header, read without decoding the picture.
#pragma once
#include <optional>
#include <string_view>

namespace engine {

struct PngSize {
    int width = 0, height = 0;
};

// Nothing when the bytes do not start like a PNG file.
std::optional<PngSize> pngSize(std::string_view file);

}  // namespace engine
