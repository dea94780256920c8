// Preparing the game, with the bundles opened at once or on a worker while a window is made.
#include <gtest/gtest.h>

#include <string>

#include "app/game_app.h"
#include "support/headless_game.h"

namespace {

struct PrepareCase {
    const char* what;
    bool inBackground;
    bool assetsPresent;
};

class GamePrepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(GamePrepare, OpensTheBundleOrSaysWhichFileIsMissing) {
    const PrepareCase& c = GetParam();
    testing_support::TestWorld scratch;
    AppOptions o = testing_support::headlessGameIn(scratch);
    if (!c.assetsPresent) o.assets = scratch.folder / "no-assets";
    GameApp app(o);
    if (c.inBackground) app.openResourcesInBackground();
    std::string error;
    const bool prepared = app.prepare(error);
    ASSERT_EQ(prepared, c.assetsPresent) << error;
    if (!prepared) {
        EXPECT_NE(error.find((scratch.folder / "no-assets" / "myresources").string()), std::string::npos) << error;
        return;
    }
    ASSERT_NE(app.resources(), nullptr);
    EXPECT_TRUE(app.resources()->text("settings")) << "the shipped settings are in the bundle";
    app.launch();
    app.frame(1.0 / 60.0);
    EXPECT_EQ(app.world().activeSceneName(), "BootScene");
}

INSTANTIATE_TEST_SUITE_P(Ways, GamePrepare,
                         ::testing::Values(PrepareCase{"at_once", false, true}, PrepareCase{"on_a_worker", true, true},
                                           PrepareCase{"at_once_missing", false, false},
                                           PrepareCase{"on_a_worker_missing", true, false}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
