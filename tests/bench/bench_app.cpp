/*
 * Brings the whole game up without a window for the benchmarks, on a temporary data folder that
 * goes away with its object. Starting prepares and then launches the game, and frames of a fixed
 * 1/60 s drive it from the title scene into the game scene. A start or scene that fails ends the
 * process with status 1, so no figures come from a broken run.
 */
#include "bench_app.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace bench {

constexpr double kFrame = 1.0 / 60.0;

ScratchFolder::ScratchFolder() {
    std::random_device rd;
    // Two random draws in the name keep runs at the same time apart.
    path_ = std::filesystem::temp_directory_path() / ("villa-bench-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // The error code overload reports a failed removal without throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

AppOptions headlessOptions(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.assets = VILLA_ASSETS_DIR;
    // A scripted run keeps the log to itself; the figures should not include printing it.
    o.script = "benchmark";
    return o;
}

std::unique_ptr<GameApp> startGame(const AppOptions& options) {
    auto app = std::make_unique<GameApp>(options);
    std::string error;
    if (!app->prepare(error)) {
        std::fprintf(stderr, "the game cannot start: %s\n", error.c_str());
        std::exit(1);
    }
    app->launch();
    return app;
}

bool runUntilScene(GameApp& app, const std::string& scene, int limit) {
    for (int i = 0; i < limit; ++i) {
        // Checked before each frame, so a scene that is already active costs none.
        if (app.world().activeSceneName() == scene) return true;
        app.frame(kFrame);
    }
    // Catches a scene that came up in the last allowed frame.
    return app.world().activeSceneName() == scene;
}

void runFrames(GameApp& app, int n) {
    for (int i = 0; i < n; ++i) app.frame(kFrame);
}

std::unique_ptr<GameApp> gameSceneReady(const std::filesystem::path& dataDir) {
    auto app = startGame(headlessOptions(dataDir));
    if (!runUntilScene(*app, "TitleScene")) {
        std::fprintf(stderr, "the title scene never came up\n");
        std::exit(1);
    }
    app->world().loadScene("Game");
    if (!runUntilScene(*app, "Game")) {
        std::fprintf(stderr, "the game scene never came up\n");
        std::exit(1);
    }
    // Fades, the chapter window and the first tweens run out within a few seconds.
    runFrames(*app, 300);
    return app;
}

std::filesystem::path sourceDir() { return VILLA_SOURCE_DIR; }

}  // namespace bench
