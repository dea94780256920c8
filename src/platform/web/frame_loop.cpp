// The browser's frame loop: the page calls each turn from requestAnimationFrame while the game
// wants frames. When its next due time is further off the loop asks for the turn after that
// long instead, and when nothing is due at all it stops until a tap, a key, a resize, the
// page's return or posted work wakes it (web/glue/page.js and the visibility listener call
// `villa_wake`), so an idle page costs nothing. A turn that begins with a scene to load is
// called at once instead: an animation frame comes only once the compositor has taken the frame
// drawn before, and the first frames of a large canvas keep it busy for a fifth of a second on a
// phone, while the load has nothing to show until it is done.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/frame_loop.h"
#include "platform/sdl_window.h"
#include "platform/web/page.h"
#include "platform/web/visibility.h"
#include "platform/world.h"

namespace engine {
namespace {

enum class Pace { EveryFrame, AtOnce, Timed, Asleep };

struct BrowserLoop {
    SdlWindow& window;
    FrameLoopClient client;
    World* woken = nullptr;
    double lastTurn = 0;
    double planned = 0;  // seconds the loop meant to wait before the coming turn
    Pace pace = Pace::EveryFrame;
    bool inTurn = false;
};

BrowserLoop* theLoop = nullptr;  // the page's one loop, for the wake-up from its listeners

// Back to a turn on every animation frame; the timed or stopped turn queued is dropped. A turn
// queued to run at once comes sooner than any frame and stays.
void wake(BrowserLoop& loop) {
    if (loop.pace == Pace::EveryFrame || loop.pace == Pace::AtOnce || loop.inTurn) return;
    loop.pace = Pace::EveryFrame;
    loop.planned = kFrameInterval;
    emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    emscripten_pause_main_loop();
    emscripten_resume_main_loop();
}

// A hidden page has no animation frames; a scene it was to load waits for its return, as every
// other turn there does.
bool pageShown() {
    EmscriptenVisibilityChangeEvent visibility;
    return emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && !visibility.hidden;
}

// The next turn loads a scene: the page calls it as soon as it has handled what waits.
void loadAtOnce(BrowserLoop& loop) {
    loop.planned = 0;
    if (loop.pace == Pace::AtOnce) return;
    loop.pace = Pace::AtOnce;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, 0);
}

// How the page calls the next turn, `dueIn` seconds from now; `spentMs` is this turn's own time
// (a timed turn is counted from the start of the one before).
void schedule(BrowserLoop& loop, double dueIn, double spentMs) {
    if (loop.client.world().sceneLoadPending() && pageShown()) {
        loadAtOnce(loop);
        return;
    }
    if (dueIn <= kFrameInterval) {
        loop.planned = kFrameInterval;
        if (loop.pace == Pace::EveryFrame) return;
        loop.pace = Pace::EveryFrame;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        return;
    }
    loop.planned = dueIn;
    if (dueIn == kNeverDue) {
        loop.pace = Pace::Asleep;
        emscripten_pause_main_loop();
        return;
    }
    loop.pace = Pace::Timed;
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, static_cast<int>(std::ceil(dueIn * 1000 + spentMs)));
}

void turn(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    const double now = emscripten_get_now();
    const double elapsed = (now - loop.lastTurn) / 1000.0;
    loop.lastTurn = now;
    World& world = loop.client.world();
    if (&world != loop.woken) {
        world.setPostWakeUp([] {
            if (theLoop) wake(*theLoop);
        });
        loop.woken = &world;
    }
    loop.inTurn = true;
    if (!loop.window.pump(world)) {
        emscripten_cancel_main_loop();
        return;
    }
    loop.client.frame(frameStep(elapsed, loop.planned));
    const bool drawn = loop.window.present(loop.client.world());
    if (drawn) web::frameDrawn(emscripten_get_now() - now, loop.client.world());
    loop.inTurn = false;
    double dueIn = loop.client.world().nextDueIn();
    // A turn that drew nothing, with nothing due within the next frame, makes one picture the next
    // tap may show instead, and asks for the next turn on the next animation frame.
    if (!drawn && dueIn > kFrameInterval && loop.window.prepareAhead(loop.client.world())) dueIn = 0;
    schedule(loop, dueIn, emscripten_get_now() - now);
}

}  // namespace

int runFrameLoop(SdlWindow& window, FrameLoopClient client) {
    theLoop = new BrowserLoop{window, std::move(client)};
    theLoop->lastTurn = emscripten_get_now();
    web::followPageVisibility([] { return theLoop ? &theLoop->client.world() : nullptr; });
    web::setPageStatus("playing");
    // The page calls the turns from here on; this returns at once, and main with it. The first
    // loads the boot scene, and the animation frame already asked for gives way to it.
    emscripten_set_main_loop_arg(turn, theLoop, 0, 0);
    if (theLoop->client.world().sceneLoadPending() && pageShown()) {
        loadAtOnce(*theLoop);
        emscripten_pause_main_loop();
        emscripten_resume_main_loop();
    }
    return 0;
}

}  // namespace engine

// Input, a resize or the page's return arrived while the loop was waiting.
extern "C" EMSCRIPTEN_KEEPALIVE void villa_wake() {
    if (engine::theLoop) engine::wake(*engine::theLoop);
}
