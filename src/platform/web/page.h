// What the page around the game sees of it: how far it got (`window.villa.status`), when the
// title's first frame came, and the frames drawn with the work each took. Tests and
// benchmarks read these; a player sees the loading note go once the game runs.
#pragma once
#include <string>

namespace engine {
class World;
}

namespace engine::web {

// "loading", "running", "passed", "failed" or "playing".
void setPageStatus(const std::string& status);
// A scripted run's failure, also written to the console as "autoplay: failed: <why>".
void reportScriptFailure(const std::string& why);
// A frame of `world` reached the screen after `workMs` of work; the frame loop and a scripted
// run both report theirs here, so the page counts and times them alike.
void frameDrawn(double workMs, const World& world);
// Work the page's event loop holds for the game (the ad network's deliveries not yet run):
// while there is any, a scripted run gives the page a turn after every frame, so that it sees
// each result after the same frames however fast its frames go.
void addPendingWork(int count);
bool workPending();

}  // namespace engine::web
