/*
 * Forwards status, failures and frame times to the page's `villaPage` object, which must exist
 * before the first call, and keeps a count of outstanding work.
 */
#include "platform/web/page.h"

#include <emscripten.h>

#include "platform/world.h"

namespace engine::web {
namespace {

// clang-format off
EM_JS(void, pageStatus, (const char* status), { Module['villaPage'].setStatus(UTF8ToString(status)); });
EM_JS(void, pageFailure, (const char* why), { Module['villaPage'].fail(UTF8ToString(why)); });
EM_JS(void, pageFrame, (double workMs, int title), { Module['villaPage'].frame(workMs, title !== 0); });
// clang-format on

int pendingWork = 0;

}  // namespace

void setPageStatus(const std::string& status) { pageStatus(status.c_str()); }
void reportScriptFailure(const std::string& why) { pageFailure(why.c_str()); }
void frameDrawn(double workMs, const World& world) {
    // The flag is 1 on every frame of the title, not just its first.
    pageFrame(workMs, world.activeSceneName() == "TitleScene" ? 1 : 0);
}

// `count` is added as given, so finished work is taken off with a negative one: 2 then -1 leaves
// 1, still pending.
void addPendingWork(int count) { pendingWork += count; }
bool workPending() { return pendingWork > 0; }

}  // namespace engine::web
