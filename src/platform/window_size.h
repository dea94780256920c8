// The desktop window's size: the largest portrait 9:16 window that takes 85 % of the
// display's height, or the size the player last left it at, kept in a small file of its own.
#pragma once
#include <filesystem>
#include <optional>

namespace engine {

struct WindowSize {
    int width = 0, height = 0;
    friend bool operator==(WindowSize, WindowSize) = default;
};

// The 9:16 window for a display of that usable size: 85 % of its height, narrower still when
// the display is too narrow for that (kept within 95 % of its width).
WindowSize fittedWindowSize(int displayWidth, int displayHeight);

// The size kept in `file`, when it holds one that is at least 64 x 64 and fits the display.
std::optional<WindowSize> readWindowSize(const std::filesystem::path& file, int displayWidth, int displayHeight);
// Keeps the size, replacing the file atomically; false (with a log entry) when it cannot.
bool writeWindowSize(const std::filesystem::path& file, WindowSize size);

}  // namespace engine
