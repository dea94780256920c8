#include "platform/test_probes.h"

#include <emscripten.h>

#include <cstdio>

#include "platform/web/save_store.h"

// The page's side is web/lib/test_api.js.

namespace {

engine::TestProbes& probes() {
    static auto* p = new engine::TestProbes;
    return *p;
}

// What the page writes its question into and reads the answer from: no allocation crosses.
std::string& question() {
    static auto* q = new std::string;
    return *q;
}
std::string& answer() {
    static auto* a = new std::string;
    return *a;
}

const char* reply(std::string text) {
    answer() = std::move(text);
    return answer().c_str();
}

}  // namespace

namespace engine {

void offerTestProbes(TestProbes p) { probes() = std::move(p); }

}  // namespace engine

extern "C" {

// Room for a question of `bytes` bytes (with its terminating zero).
EMSCRIPTEN_KEEPALIVE char* villa_test_question(int bytes) {
    question().assign(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    return question().data();
}

// {"x", "y", "width", "height"} in design pixels for the object named in the question, or null.
EMSCRIPTEN_KEEPALIVE const char* villa_test_rect() {
    const std::string name = question().c_str();
    std::optional<engine::Rect> r = probes().rect ? probes().rect(name) : std::nullopt;
    if (!r) return reply("null");
    char text[160];
    std::snprintf(text, sizeof text, "{\"x\":%.3f,\"y\":%.3f,\"width\":%.3f,\"height\":%.3f}", r->x, r->y, r->w, r->h);
    return reply(text);
}

EMSCRIPTEN_KEEPALIVE const char* villa_test_save() { return reply(probes().save ? probes().save() : "null"); }

EMSCRIPTEN_KEEPALIVE int villa_test_synced() { return engine::web::saveSynced() ? 1 : 0; }
}
