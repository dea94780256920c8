// A scripted run in the page: web/glue/page.js fetched the script before the game started;
// once a display frame's time has gone by, the run gives the page a turn (asyncify unwinds the
// run and resumes it), so the canvas shows what plays and the page answers its tests, while
// the run itself goes as fast as simulated time lets it.
#include "platform/scripted_run.h"

#include <emscripten.h>

#include "platform/web/page.h"
#include "platform/world.h"

namespace engine {
namespace {

// clang-format off
EM_JS(int, pageLinesDone, (), { return Module['villaPage'].linesDone(); });
// The page reloads once the save has reached the browser's storage; the run never returns.
EM_ASYNC_JS(void, pageRelaunch, (int lineNumber), { await Module['villaPage'].relaunch(lineNumber); });
EM_ASYNC_JS(int, pageScreenshot, (const char* file), {
    return (await Module['villaPage'].screenshot(UTF8ToString(file))) ? 1 : 0;
});
// clang-format on

}  // namespace

int scriptLinesDone() { return pageLinesDone(); }

void scriptFrameShown(const World& world, bool drawn) {
    // A frame's work is what the run did since the previous frame, its turns given to the page
    // left out.
    static double lastFrame = emscripten_get_now();
    static double lastTurn = lastFrame;
    const double now = emscripten_get_now();
    if (drawn) web::frameDrawn(now - lastFrame, world);
    lastFrame = now;
    if (now - lastTurn < 1000.0 / 60.0) return;
    emscripten_sleep(0);
    lastTurn = lastFrame = emscripten_get_now();
}

bool relaunchProcess(int lineNumber) {
    pageRelaunch(lineNumber);
    return true;
}

bool screenshotTaken(const std::string& file, std::string& error) {
    if (pageScreenshot(file.c_str())) return true;
    error = "the page could not take its screenshot";
    return false;
}

void scriptFinished(const std::string& failure) {
    if (failure.empty()) web::setPageStatus("passed");
    else web::reportScriptFailure(failure);
}

}  // namespace engine
