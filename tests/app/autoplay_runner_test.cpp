// A scripted run in a window ends as soon as the window is closed (or the process is asked to
// quit), with the line it was on, instead of playing on into a window nobody sees.
#include <gtest/gtest.h>

#include <string>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "support/headless_game.h"

namespace {

struct ClosedWindowCase {
    const char* script;
    int closeAtFrame;
    const char* failure;
};

class AutoplayClosedWindow : public ::testing::TestWithParam<ClosedWindowCase> {};

TEST_P(AutoplayClosedWindow, StopsAtTheLineItWasOnAndRunsNoFurtherFrame) {
    const ClosedWindowCase& c = GetParam();
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();

    int frames = 0;
    AutoplayRunner runner(app, {}, [&] { return ++frames < c.closeAtFrame; });
    std::string failure;
    EXPECT_FALSE(runner.run(parseScript(c.script), failure));
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(frames, c.closeAtFrame) << "no frame after the close";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AutoplayClosedWindow,
    ::testing::Values(
        // Closed in the middle of a wait: the wait ends there.
        ClosedWindowCase{"wait 1\nwait 30\nexpect scene Game\n", 90, "line 2: wait 30: the window was closed"},
        // Closed while a tap waits for its target: the tap does not go on looking.
        ClosedWindowCase{"wait 1\ntap NoSuchButton\n", 70, "line 2: tap NoSuchButton: the window was closed"},
        // Closed on the first frame, while an expectation waits for the title.
        ClosedWindowCase{"expect scene Title\nwait 1\n", 1, "line 1: expect scene Title: the window was closed"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
