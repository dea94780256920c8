// The page hidden and shown again, as a phone's app goes to the background and comes back:
// hidden, the game loses focus, pauses and falls silent, and its save is written back; shown,
// it resumes and regains focus, which runs the game's rules for a return from the background.
#pragma once
#include <functional>

namespace engine {
class World;
}

namespace engine::web {

// Follows the page's visibility from now on; `world` gives the world of the current launch
// (none between launches).
void followPageVisibility(std::function<World*()> world);

}  // namespace engine::web
