// The game's side of the page's test API (window.villa.rect, .save(), .synced; the page's side
// is web/lib/test_api.js): the game hands over how it finds an object on the screen and reads
// its save, and the page asks through the functions exported here.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/math.h"

namespace engine::web {

struct TestProbes {
    // Where NAME is shown, in design pixels of the 640 x 1136 screen from its top-left corner.
    std::function<std::optional<Rect>(const std::string& name)> rect;
    // The save as stored, as JSON.
    std::function<std::string()> save;
};

void setTestProbes(TestProbes probes);

}  // namespace engine::web
