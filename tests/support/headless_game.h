// A headless game for a test: its save in the test world's temporary folder, the built
// bundles, and its log kept to the test.
#pragma once
#include "app/options.h"
#include "support/test_world.h"

namespace testing_support {

// Frees the test world's engine (the game makes its own) and gives options for its folder.
inline AppOptions headlessGameIn(TestWorld& scratch) {
    scratch.world.reset();
    AppOptions o;
    o.headless = true;
    o.dataDir = scratch.folder / "save";
    o.assets = VILLA_ASSETS_DIR;
    o.script = "inline";
    return o;
}

}  // namespace testing_support
