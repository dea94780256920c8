// The browser's frame loop: the page calls each turn from requestAnimationFrame. Once nothing
// on screen has changed for a moment the loop stops asking for animation frames and looks in
// only a few times a second, so an idle page costs next to nothing; a tap, a key or a resize
// brings the animation frames back at once (web/glue/page.js calls `villa_wake`).
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/frame_loop.h"
#include "platform/sdl_window.h"
#include "platform/web/page.h"
#include "platform/web/visibility.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr double kIdleAfterMs = 500;
constexpr int kIdleTurnMs = 250;
// A gap longer than this is a stall (a tab in the background), not an idle wait.
constexpr double kLongestIdleGap = 1.0;

struct BrowserLoop {
    SdlWindow& window;
    FrameLoopClient client;
    double lastTurn = 0;
    double lastChange = 0;
    bool idle = false;
};

BrowserLoop* theLoop = nullptr;  // the page's one loop, for the wake-up from its listeners

void becomeIdle(BrowserLoop& loop, bool idle) {
    loop.idle = idle;
    if (idle) {
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kIdleTurnMs);
        return;
    }
    // Resuming drops the slow turn already queued; the next turn is the next animation frame.
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_pause_main_loop();
    emscripten_resume_main_loop();
}

void turn(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    const double now = emscripten_get_now();
    const double elapsed = (now - loop.lastTurn) / 1000.0;
    loop.lastTurn = now;
    World& world = loop.client.world();
    if (!loop.window.pump(world)) {
        emscripten_cancel_main_loop();
        return;
    }
    // A slow idle turn still lets the game's time run at its true pace, in steps no longer
    // than one frame may take, so a timer nobody sees runs out when it should.
    const int steps = elapsed > kLongestFrameStep && elapsed <= kLongestIdleGap
                          ? static_cast<int>(std::ceil(elapsed / kLongestFrameStep))
                          : 1;
    for (int i = 0; i < steps; ++i) loop.client.frame(std::min(elapsed / steps, kLongestFrameStep));
    const bool drawn = loop.window.present(loop.client.world());
    if (drawn) {
        loop.lastChange = now;
        web::frameDrawn(emscripten_get_now() - now, loop.client.world());
        if (loop.idle) becomeIdle(loop, false);
    } else if (!loop.idle && now - loop.lastChange > kIdleAfterMs) {
        becomeIdle(loop, true);
    }
}

// The caller's frames (the game's objects in main) stay where they are, their stack set aside
// by asyncify, while the page calls the turns; unlike emscripten's simulated endless loop this
// also works from a scripted run that asyncify itself resumed. Asyncify pauses the main loop
// while it waits, so the loop is resumed once the wait has begun.
EM_ASYNC_JS(void, waitForever, (), {
    setTimeout(_emscripten_resume_main_loop);
    await new Promise(() => {});
});

}  // namespace

int runFrameLoop(SdlWindow& window, FrameLoopClient client) {
    theLoop = new BrowserLoop{window, std::move(client)};
    theLoop->lastTurn = theLoop->lastChange = emscripten_get_now();
    web::followPageVisibility([] { return theLoop ? &theLoop->client.world() : nullptr; });
    web::setPageStatus("playing");
    emscripten_set_main_loop_arg(turn, theLoop, 0, 0);
    waitForever();
    return 0;
}

}  // namespace engine

// Input or a resize arrived while the loop was idle.
extern "C" EMSCRIPTEN_KEEPALIVE void villa_wake() {
    if (engine::theLoop && engine::theLoop->idle) engine::becomeIdle(*engine::theLoop, false);
}
