// The command line of the game.
//
//   escape-villa [--headless] [--data-dir DIR] [--script FILE] [--play-after-script] [--seed N]
//                [--ads FILE] [--server URL] [--settings FILE] [--assets DIR] [--size WxH]
//                [--lang en|ja]
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/language.h"

struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;
    std::filesystem::path script;
    bool playAfterScript = false;  // windowed: the player takes over where the script ended
    unsigned seed = 1;
    std::filesystem::path adsConfig;
    std::string server;
    std::filesystem::path settingsFile;
    std::filesystem::path assets;  // the streaming-assets folder
    int width = 0, height = 0;     // 0: the window's kept size, or 9:16 in 85 % of the display
    // Plays as on a device set to this language (a choice made in the menu still wins).
    std::optional<engine::Language> deviceLanguage;
};

// Parses the arguments; on a mistake returns nullopt and a message in `error`.
std::optional<AppOptions> parseOptions(int argc, char** argv, std::string& error);
