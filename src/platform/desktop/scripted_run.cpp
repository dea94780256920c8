#include "platform/scripted_run.h"

namespace engine {

int scriptLinesDone() { return 0; }
void scriptFrameShown(const World&, bool) {}
bool relaunchProcess(int) { return false; }
bool screenshotTaken(const std::string&, std::string&) { return true; }
void scriptFinished(const std::string&) {}

}  // namespace engine
