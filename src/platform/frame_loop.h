// The frame loop: the platform decides when a frame runs, the game what happens in one. Each
// turn delivers the window's input to the world, advances the game by the real time since the
// last turn, and draws the frame only when it looks different, so an idle game costs its logic
// alone. The desktop runs the turns itself and sleeps between them until input or the next
// frame is due (World::nextDueIn); a browser calls each turn from its own loop, so there
// `runFrameLoop` hands the turns over and returns at once, and the turns run after the caller
// (main) has gone: the window and whatever the client's functions use must not live on the
// caller's stack. The client is kept for as long as the page runs, so what its functions
// capture (the program's objects, held by them) lives as long. A turn that drew nothing, with
// nothing due within the next frame, makes one of the pictures the world names as shown soon
// instead (SdlWindow::prepareAhead); once they are made, the loop sleeps as before.
#pragma once
#include <algorithm>
#include <functional>

namespace engine {

class SdlWindow;
class World;

// The game's side of a turn.
struct FrameLoopClient {
    // The world to deliver input to and draw; a relaunch may replace it between turns.
    std::function<World&()> world;
    // Advances the game by this many seconds of real time.
    std::function<void(double seconds)> frame;
};

// How often the game wants a frame while something moves.
inline constexpr double kFrameInterval = 1.0 / 60.0;
// The longest step one frame takes: a stall (a dragged window, a tab in the background) must not
// make the game jump.
inline constexpr double kLongestFrameStep = 0.1;

// The step a turn advances the game by after `elapsed` seconds, when the loop had meant to
// sleep for up to `planned` seconds (kNeverDue: until input): the whole time it slept on
// purpose, so that a timer nobody watches still runs out when it should, but no more than one
// longest step beyond that, so that a stall does not make the game jump.
inline double frameStep(double elapsed, double planned) {
    return std::min(elapsed, std::max(planned, 0.0) + kLongestFrameStep);
}

// Runs turns until the player closes the window, and answers the program's exit status; in a
// browser, starts them and answers 0.
int runFrameLoop(SdlWindow& window, FrameLoopClient client);

}  // namespace engine
