// What a scripted run asks of the platform it plays on. On the desktop the run owns its
// process and needs nothing; in a browser it must give the page a turn between its frames,
// relaunches by reloading the page (and goes on after that line), hands each screenshot to
// the page and tells the page how it ended.
#pragma once
#include <string>

#include "platform/world.h"

namespace engine {

// The number of the last line already played before the process started (0: none).
int scriptLinesDone();
// After each frame of `world` a windowed scripted run has presented; `drawn` when it reached
// the screen (an unchanged frame is not drawn again).
void scriptFrameShown(const World& world, bool drawn);
// A relaunch done by the platform itself: true when it has thrown the process away and will
// start the script again after `lineNumber`; false where the game relaunches in-process.
bool relaunchProcess(int lineNumber);
// The frame was saved as `file` by a `screenshot` line; false and `error` when the page
// could not take its own.
bool screenshotTaken(const std::string& file, std::string& error);
// The run ended: `failure` is empty when every line passed.
void scriptFinished(const std::string& failure);

}  // namespace engine
