// What a scripted run asks of the platform it plays on. On the desktop the run owns its
// process and plays straight through; in a browser it gives the page a turn once a display
// frame's time has gone by (the run stops and the page's next animation frame goes on with
// it), relaunches by reloading the page (and goes on after that line), has the page take each
// screenshot and tells the page how it ended.
#pragma once
#include <functional>
#include <string>

#include "platform/world.h"

namespace engine {

// The number of the last line already played before the process started (0: none).
int scriptLinesDone();
// After each frame of `world` a windowed scripted run has presented; `drawn` when it reached
// the screen (an unchanged frame is not drawn again).
void scriptFrameShown(const World& world, bool drawn);
// Whether the run should give the platform a turn before its next frame.
bool scriptTurnDue();
// Plays a run to its end: `playOn` plays until the run gives a turn or has ended (true then),
// and once it has, `finished` runs. The desktop plays it straight through before this returns;
// a browser goes on from its animation frames after this has returned.
void driveScript(std::function<bool()> playOn, std::function<void()> finished);
// A relaunch done by the platform itself: true when it is throwing the process away and will
// start the script again after `lineNumber` (the run gives turns until it goes); false where
// the game relaunches in-process.
bool relaunchProcess(int lineNumber);
// The frame was saved as `file` by a `screenshot` line: where the platform keeps its own copy
// (the page's), it starts taking it here, and the run waits while it is pending; `error` says
// why it could not take it, and stays empty when it did or needs none.
void startPlatformScreenshot(const std::string& file);
bool platformScreenshotPending(std::string& error);
// The run ended: `failure` is empty when every line passed.
void scriptFinished(const std::string& failure);

}  // namespace engine
