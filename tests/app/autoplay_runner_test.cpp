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

namespace {

// What a script line comes to on a fresh game: whether it passes, and the failure it reports.
struct ScriptCase {
    const char* name;
    std::string script;
    bool passes;
    std::string failure;  // the whole failure line, when it fails
};

class AutoplayScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(AutoplayScripts, PassOrFailWithTheirLine) {
    const ScriptCase& c = GetParam();
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();

    AutoplayRunner runner(app, {});
    std::string failure;
    EXPECT_EQ(runner.run(parseScript(c.script), failure), c.passes) << failure;
    EXPECT_EQ(failure, c.failure);
}

const std::string kHugeName(70000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, AutoplayScripts,
    ::testing::Values(
        // Waits outside a day, or not numbers of seconds, are slips of the pen, not long waits.
        ScriptCase{"WaitBeyondADay", "wait 1e300\n", false,
                   "line 1: wait 1e300: expects a number of seconds from 0 to 86400"},
        ScriptCase{"WaitJustBeyondADay", "wait 86400.5\n", false,
                   "line 1: wait 86400.5: expects a number of seconds from 0 to 86400"},
        ScriptCase{"WaitBackwards", "wait -1\n", false, "line 1: wait -1: expects a number of seconds from 0 to 86400"},
        ScriptCase{"WaitNothing", "wait 0\n", true, ""},
        ScriptCase{"BackgroundBeyondADay", "background 1e9\n", false,
                   "line 1: background 1e9: expects a number of seconds from 0 to 86400"},
        // A runaway line is quoted in part, and so is what the runner says about it.
        ScriptCase{
            "HugeLineIsCut", "tap " + kHugeName + "\n", false,
            "line 1: tap " + kHugeName.substr(0, 196) + "...: there is no object " + kHugeName.substr(0, 181) + "..."},
        // `absent`: no object of that name at all, whether shown or hidden.
        ScriptCase{"AbsentHolds", "expect scene TitleScene\nexpect absent NoSuchThing\n", true, ""},
        ScriptCase{"AbsentFails", "expect scene TitleScene\nexpect absent StartBtn\n", false,
                   "line 2: expect absent StartBtn: there is an object StartBtn"},
        // `no-log` looks only at what was written since the previous expectation.
        ScriptCase{"NoLogSeesWhatCameAfterTheLastExpect",
                   "expect scene TitleScene\nwait 1\ntap StartBtn\nwait 3\nexpect no-log TransScene\n", false,
                   "line 5: expect no-log TransScene: the log says \"TransSceneTransSceneTransScene\""},
        ScriptCase{"NoLogIgnoresWhatCameBefore",
                   "expect scene TitleScene\nwait 1\ntap StartBtn\nexpect scene Game\nexpect no-log TransScene\n", true,
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
