// Where the game's files are when the command line does not say: the save and the player's
// settings in the platform's per-user data folder, the bundles beside the program.
#pragma once
#include <filesystem>

namespace engine {

// The per-user data folder for the game (XDG_DATA_HOME, else ~/.local/share; a browser's
// build sets XDG_DATA_HOME to its persisted folder).
std::filesystem::path defaultDataDir();
// The streaming-assets folder next to the executable; `argv0` when the system cannot say where
// the executable is.
std::filesystem::path defaultAssetsDir(const char* argv0);

}  // namespace engine
