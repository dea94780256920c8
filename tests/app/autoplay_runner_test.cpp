// A scripted run in a window ends as soon as the window is closed (or the process is asked to
// quit), with the line it was on, instead of playing on into a window nobody sees.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

// A run the platform drives, with a turn asked for after every frame, stops at each of them and
// goes on from there: it plays the same frames to the same end as the run played straight.
struct SteppedCase {
    const char* name;
    std::string script;
    std::string failure;   // empty when it passes
    int closeAtFrame = 0;  // the window is closed on this frame (0: never)
};

struct Played {
    std::string failure;
    int frames = 0;
    int turns = 0;
    int mostFramesBetweenTurns = 0;
    std::string scene;
};

Played play(const SteppedCase& c, bool turnAfterEveryFrame) {
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    EXPECT_TRUE(app.prepare(error)) << error;
    app.launch();

    Played played;
    int framesSinceTurn = 0;
    auto present = [&] {
        ++played.frames;
        played.mostFramesBetweenTurns = std::max(played.mostFramesBetweenTurns, ++framesSinceTurn);
        return c.closeAtFrame == 0 || played.frames < c.closeAtFrame;
    };
    AutoplayRunner runner(app, {}, present, [&] { return turnAfterEveryFrame; });
    runner.start(parseScript(c.script));
    while (!runner.resume()) {
        ++played.turns;
        framesSinceTurn = 0;
    }
    played.failure = runner.failure();
    played.scene = app.world().activeSceneName();
    return played;
}

class AutoplaySteppedRun : public ::testing::TestWithParam<SteppedCase> {};

TEST_P(AutoplaySteppedRun, PlaysTheSameFramesToTheSameEndAsAStraightRun) {
    const SteppedCase& c = GetParam();
    const Played straight = play(c, false);
    const Played stepped = play(c, true);
    EXPECT_EQ(straight.failure, c.failure);
    EXPECT_EQ(straight.turns, 0);
    EXPECT_GT(straight.frames, 0);

    EXPECT_EQ(stepped.failure, straight.failure);
    EXPECT_EQ(stepped.frames, straight.frames);
    EXPECT_EQ(stepped.scene, straight.scene);
    // A turn after every frame but one closing the window, and never two frames in one piece.
    EXPECT_EQ(stepped.turns, c.closeAtFrame ? stepped.frames - 1 : stepped.frames);
    EXPECT_EQ(stepped.mostFramesBetweenTurns, 1);
}

const std::string kFirstPickUp =
    "expect scene TitleScene\ntap StartBtn\nexpect scene Game\nwait 2\ntap ChapterWindow\n"
    "expect inactive ChapterWindow\ntap a_table\nexpect active UpWindow/Show/w_a_table\ntap item_cork\n"
    "expect item item_cork\ntap closebtn\nexpect stat item_cork AVAILABLE\ntap Close\nexpect inactive UpItem\n"
    "tap Back\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, AutoplaySteppedRun,
    ::testing::Values(
        SteppedCase{"Passes", kFirstPickUp + "select item_cork\nrelaunch\nexpect scene TitleScene\nbackground 5\n", ""},
        SteppedCase{"WindowClosedInAWait", "wait 1\nwait 30\n", "line 2: wait 30: the window was closed", 90},
        SteppedCase{"TapFindsNothing", "expect scene TitleScene\ntap NoSuchButton\n",
                    "line 2: tap NoSuchButton: there is no object NoSuchButton"},
        SteppedCase{"SelectFindsNothing", "expect scene TitleScene\nselect item_cork\n",
                    "line 2: select item_cork: no slot of the item box holds item_cork"},
        SteppedCase{"ExpectationFails", "wait 1\nexpect scene Game\n",
                    "line 2: expect scene Game: the scene is \"TitleScene\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
