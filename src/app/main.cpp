// The game's entry point: a window to play in, or a scripted headless run.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/test_probe.h"
#include "platform/draw_list.h"
#include "platform/frame_loop.h"
#include "platform/offscreen.h"
#include "platform/scripted_run.h"
#include "platform/sdl_window.h"
#include "platform/system_libraries.h"
#include "platform/test_probes.h"
#include "platform/user_folders.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

bool readFile(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int runScript(GameApp& app, engine::SdlWindow* window) {
    std::string text;
    if (!readFile(app.options().script, text)) return fail("cannot read the script " + app.options().script.string());
    auto screenshot = [&](const std::string& file, std::string& error) {
        if (window) return window->screenshot(app.world(), file, error) && engine::screenshotTaken(file, error);
        engine::DrawList list;
        app.world().buildDrawList(list);
        return engine::renderToPng(list, app.resources(), file, error);
    };
    auto present = [&] {
        if (!window->pump(app.world())) return false;
        const bool drawn = window->present(app.world());
        engine::scriptFrameShown(app.world(), drawn);
        return true;
    };
    AutoplayRunner runner(app, screenshot, window ? AutoplayRunner::Present(present) : AutoplayRunner::Present());
    // A platform that relaunched itself for the script goes on after the lines it played.
    auto lines = parseScript(text);
    std::erase_if(lines, [done = engine::scriptLinesDone()](const ScriptLine& l) { return l.number <= done; });
    std::string failure;
    const bool passed = runner.run(lines, failure);
    engine::scriptFinished(failure);
    if (passed) return 0;
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
}

// A harness around the platform (the browser's page) may ask where things are and what is saved.
void offerProbes(GameApp& app) {
    engine::offerTestProbes({[&app](const std::string& name) { return screenRectOf(app.world(), name); },
                             [&app] { return savedGameJson(app.options().dataDir, app.world().activeSceneName()); }});
}

int play(GameApp& app, engine::SdlWindow& window) {
    return engine::runFrameLoop(
        window, {[&app]() -> engine::World& { return app.world(); }, [&app](double seconds) { app.frame(seconds); }});
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) return fail(error);
    if (options->dataDir.empty()) options->dataDir = engine::defaultDataDir();
    if (options->assets.empty()) options->assets = engine::defaultAssetsDir(argv[0]);
    if (options->headless && options->script.empty()) return fail("a headless run needs --script FILE");

    engine::SystemLibraries systemLibraries;
    GameApp app(*options);
    if (options->headless) {
        if (!app.prepare(error)) return fail(error);
        app.launch();
        offerProbes(app);
        return runScript(app, nullptr);
    }

    // The renderer takes longest to start; the bundles are opened beside it.
    app.openResourcesInBackground();
    engine::SdlWindow window;
    window.keepSizeIn(options->dataDir / "window-size");
    const char* title = "Escape from the Seaside Villa";
    if (!window.open(options->width, options->height, title, error)) return fail(error);
    if (!app.prepare(error)) {
        fail(error);
        window.showFailure(title, error);
        return 1;
    }
    window.use(app.resources());
    app.launch();
    offerProbes(app);
    if (options->script.empty()) return play(app, window);
    const int scripted = runScript(app, &window);
    return scripted == 0 && options->playAfterScript ? play(app, window) : scripted;
}
