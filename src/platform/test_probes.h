// What a platform's test harness may ask the running game: where an object is shown and what
// the save holds. The browser's page answers window.villa.rect and window.villa.save() with
// them (platform/web/test_api.cpp, web/lib/test_api.js); the desktop's tests read the game
// directly and take no probes.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/math.h"

namespace engine {

struct TestProbes {
    // Where NAME is shown, in design pixels of the 640 x 1136 screen from its top-left corner.
    std::function<std::optional<Rect>(const std::string& name)> rect;
    // The save as stored, as JSON.
    std::function<std::string()> save;
};

void offerTestProbes(TestProbes probes);

}  // namespace engine
