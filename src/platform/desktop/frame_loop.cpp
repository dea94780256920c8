#include "platform/frame_loop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl_window.h"
#include "platform/world.h"

namespace engine {

int runFrameLoop(SdlWindow& window, FrameLoopClient client) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // Work posted from another thread wakes the loop as input does.
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    const auto wakeUp = [wakeEvent] {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    };
    World* woken = nullptr;
    Uint64 last = SDL_GetPerformanceCounter();
    double slept = 0;
    while (window.pump(client.world())) {
        World& world = client.world();
        if (&world != woken) {
            world.setPostWakeUp(wakeUp);
            woken = &world;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / frequency;
        last = now;
        client.frame(frameStep(dt, slept));
        const bool drawn = window.present(client.world());
        const double dueIn = client.world().nextDueIn();
        // A turn that drew nothing, with nothing due within the next frame, makes one picture the
        // next tap may show instead, and comes round again at once to look at the input.
        if (!drawn && dueIn > kFrameInterval && window.prepareAhead(client.world())) {
            slept = 0;
            continue;
        }
        // Sleeps until the game next needs a frame, at most one frame's time while something
        // moves; a tap wakes the loop at once, so that its frame follows without waiting its turn.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        slept = std::max(dueIn, kFrameInterval) - spent;
        window.waitForEvent(slept);
    }
    if (woken) client.world().setPostWakeUp(nullptr);
    return 0;
}

}  // namespace engine
