#include "platform/frame_loop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl_window.h"

namespace engine {

int runFrameLoop(SdlWindow& window, FrameLoopClient client) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (window.pump(client.world())) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = static_cast<double>(now - last) / frequency;
        last = now;
        client.frame(std::min(dt, kLongestFrameStep));
        window.present(client.world());
        // A tap wakes the loop at once, so that its frame follows without waiting its turn.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        window.waitForEvent(kFrameInterval - spent);
    }
    return 0;
}

}  // namespace engine
