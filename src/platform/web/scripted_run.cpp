// A scripted run in the page: web/glue/page.js fetched the script before the game started;
// once a display frame's time has gone by, the run gives the page a turn and goes on from the
// page's next animation frame, so the canvas shows what plays and the page answers its tests,
// while the run itself goes as fast as simulated time lets it.
#include "platform/scripted_run.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/page.h"
#include "platform/world.h"

namespace engine {
namespace {

// clang-format off
EM_JS(int, pageLinesDone, (), { return Module['villaPage'].linesDone(); });
// The page reloads once the save has reached the browser's storage.
EM_JS(void, pageRelaunch, (int lineNumber), { Module['villaPage'].relaunch(lineNumber); });
EM_JS(void, pageStartScreenshot, (const char* file), { Module['villaPage'].startScreenshot(UTF8ToString(file)); });
// 0 while the page takes it, 1 once taken, 2 when it could not.
EM_JS(int, pageScreenshotState, (), { return Module['villaPage'].screenshotState(); });
// clang-format on

constexpr double kTurnMs = 1000.0 / 60.0;

// A frame's work is what the run did since the previous frame, its turns given to the page
// left out.
double lastFrame = 0;
double lastTurn = 0;

struct Drive {
    std::function<bool()> playOn;
    std::function<void()> finished;
};

EM_BOOL playOnInFrame(double, void* arg) {
    auto* drive = static_cast<Drive*>(arg);
    lastTurn = lastFrame = emscripten_get_now();
    if (!drive->playOn()) return EM_TRUE;
    // `finished` may hand the game to the frame loop, or drop the last hold on it.
    auto finished = std::move(drive->finished);
    delete drive;
    finished();
    return EM_FALSE;
}

}  // namespace

int scriptLinesDone() { return pageLinesDone(); }

void scriptFrameShown(const World& world, bool drawn) {
    const double now = emscripten_get_now();
    if (drawn) web::frameDrawn(now - lastFrame, world);
    lastFrame = now;
}

bool scriptTurnDue() { return web::workPending() || emscripten_get_now() - lastTurn >= kTurnMs; }

void driveScript(std::function<bool()> playOn, std::function<void()> finished) {
    lastTurn = lastFrame = emscripten_get_now();
    if (playOn()) {
        finished();
        return;
    }
    emscripten_request_animation_frame_loop(playOnInFrame, new Drive{std::move(playOn), std::move(finished)});
}

bool relaunchProcess(int lineNumber) {
    pageRelaunch(lineNumber);
    return true;
}

void startPlatformScreenshot(const std::string& file) { pageStartScreenshot(file.c_str()); }

bool platformScreenshotPending(std::string& error) {
    const int state = pageScreenshotState();
    if (state == 2) error = "the page could not take its screenshot";
    return state == 0;
}

void scriptFinished(const std::string& failure) {
    if (failure.empty()) web::setPageStatus("passed");
    else web::reportScriptFailure(failure);
}

}  // namespace engine
