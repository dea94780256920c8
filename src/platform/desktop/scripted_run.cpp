/*
 * Script hooks that do nothing here, except that driveScript plays the script within one blocking
 * call.
 */
#include "platform/scripted_run.h"

namespace engine {

int scriptLinesDone() { return 0; }
void scriptFrameShown(const World&, bool) {}
bool scriptTurnDue() { return false; }
// Calls `playOn` until it returns true, then `finished` once.
void driveScript(std::function<bool()> playOn, std::function<void()> finished) {
    while (!playOn()) {
    }
    finished();
}
bool relaunchProcess(int) { return false; }
void startPlatformScreenshot(const std::string&) {}
bool platformScreenshotPending(std::string&) { return false; }
void scriptFinished(const std::string&) {}

}  // namespace engine
