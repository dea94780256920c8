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

}  // namespace engine::web
