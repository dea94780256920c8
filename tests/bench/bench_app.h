// A headless run of the whole game for the benchmarks: the built bundles, a scratch data
// folder, and helpers to bring a scene up and let it settle.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"

namespace bench {

// A fresh, empty data folder that is removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

AppOptions headlessOptions(const std::filesystem::path& dataDir);

// Prepares and launches the game; aborts the benchmark run when it cannot start.
std::unique_ptr<GameApp> startGame(const AppOptions& options);

// Runs 1/60 s frames until the scene is active (at most `limit` frames); false if it never is.
bool runUntilScene(GameApp& app, const std::string& scene, int limit = 600);
void runFrames(GameApp& app, int n);

// Boots on the data folder (seeding it), enters "Game" and lets it settle.
std::unique_ptr<GameApp> gameSceneReady(const std::filesystem::path& dataDir);

std::filesystem::path sourceDir();

}  // namespace bench
