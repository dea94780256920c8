#include "platform/user_folders.h"

#include <cstdlib>

namespace engine {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "escape-villa";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "escape-villa";
    return std::filesystem::current_path() / "escape-villa-data";
}

std::filesystem::path defaultAssetsDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path() / "streaming-assets";
}

}  // namespace engine
