// The game's entry point: a window to play in, or a scripted headless run.
#include <cstdio>
#include <fstream>
#include <memory>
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

// Everything the game runs on. A browser calls the game's turns after main has returned, so
// this lives on the heap, held by whoever still has turns to run: a scripted run's driver and
// the frame loop's client. Members go in the reverse order they came.
struct Program {
    explicit Program(AppOptions options) : app(std::move(options)) {}
    engine::SystemLibraries systemLibraries;
    GameApp app;
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<AutoplayRunner> runner;
    int status = 0;  // the exit status, once the desktop's run or loop is over
};

int play(const std::shared_ptr<Program>& program) {
    return engine::runFrameLoop(*program->window, {[program]() -> engine::World& { return program->app.world(); },
                                                   [program](double seconds) { program->app.frame(seconds); }});
}

// The run's end: its verdict, and a windowed run that passed may hand the game to the player.
void scriptEnded(const std::shared_ptr<Program>& program) {
    const std::string& failure = program->runner->failure();
    engine::scriptFinished(failure);
    program->status = failure.empty() ? 0 : 1;
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    if (failure.empty() && program->window && program->app.options().playAfterScript) program->status = play(program);
}

// Plays the script; on the desktop the status is known when this returns.
void runScript(const std::shared_ptr<Program>& program) {
    GameApp& app = program->app;
    engine::SdlWindow* window = program->window.get();
    std::string text;
    if (!readFile(app.options().script, text)) {
        program->status = fail("cannot read the script " + app.options().script.string());
        return;
    }
    auto screenshot = [&app, window](const std::string& file, std::string& error) {
        if (window) return window->screenshot(app.world(), file, error);
        engine::DrawList list;
        app.world().buildDrawList(list);
        return engine::renderToPng(list, app.resources(), file, error);
    };
    auto present = [&app, window] {
        if (!window->pump(app.world())) return false;
        const bool drawn = window->present(app.world());
        engine::scriptFrameShown(app.world(), drawn);
        return true;
    };
    program->runner = std::make_unique<AutoplayRunner>(
        app, screenshot, window ? AutoplayRunner::Present(present) : AutoplayRunner::Present(), engine::scriptTurnDue);
    // A platform that relaunched itself for the script goes on after the lines it played.
    auto lines = parseScript(text);
    std::erase_if(lines, [done = engine::scriptLinesDone()](const ScriptLine& l) { return l.number <= done; });
    program->runner->start(std::move(lines));
    engine::driveScript([program] { return program->runner->resume(); }, [program] { scriptEnded(program); });
}

// A harness around the platform (the browser's page) may ask where things are and what is saved.
// The probes hold the program: the page keeps asking after a scripted run has failed, when no
// turns are left to hold it.
void offerProbes(const std::shared_ptr<Program>& program) {
    engine::offerTestProbes(
        {[program](const std::string& name) { return screenRectOf(program->app.world(), name); },
         [program] { return savedGameJson(program->app.options().dataDir, program->app.world().activeSceneName()); }});
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions(argc, argv, error);
    if (!options) return fail(error);
    if (options->dataDir.empty()) options->dataDir = engine::defaultDataDir();
    if (options->assets.empty()) options->assets = engine::defaultAssetsDir(argv[0]);
    if (options->headless && options->script.empty()) return fail("a headless run needs --script FILE");

    auto program = std::make_shared<Program>(*options);
    GameApp& app = program->app;
    if (options->headless) {
        if (!app.prepare(error)) return fail(error);
        app.launch();
        offerProbes(program);
        runScript(program);
        return program->status;
    }

    // The renderer takes longest to start; the bundles are opened beside it.
    app.openResourcesInBackground();
    program->window = std::make_unique<engine::SdlWindow>();
    engine::SdlWindow& window = *program->window;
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
    offerProbes(program);
    if (options->script.empty()) return play(program);
    runScript(program);
    return program->status;
}
