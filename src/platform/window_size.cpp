#include "platform/window_size.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/log.h"

namespace engine {

WindowSize fittedWindowSize(int displayWidth, int displayHeight) {
    int height = static_cast<int>(std::floor(displayHeight * 0.85));
    int width = height * 9 / 16;
    const int widest = static_cast<int>(std::floor(displayWidth * 0.95));
    if (width > widest) {
        width = widest;
        height = width * 16 / 9;
    }
    return {std::max(64, width), std::max(64, height)};
}

std::optional<WindowSize> readWindowSize(const std::filesystem::path& file, int displayWidth, int displayHeight) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    WindowSize s;
    std::string rest;
    if (!(in >> s.width >> s.height) || (in >> rest)) {
        Log::write("window size file " + file.string() + " is not \"WIDTH HEIGHT\"; the window takes its default size");
        return std::nullopt;
    }
    if (s.width < 64 || s.height < 64 || s.width > displayWidth || s.height > displayHeight) return std::nullopt;
    return s;
}

bool writeWindowSize(const std::filesystem::path& file, WindowSize size) {
    Result<void> written =
        writeFileAtomically(file, std::to_string(size.width) + " " + std::to_string(size.height) + "\n");
    if (written) return true;
    Log::write("the window size cannot be kept: " + written.error().message());
    return false;
}

}  // namespace engine
