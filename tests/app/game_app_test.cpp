// Preparing the game, with the bundles opened at once or on a worker while a window is made;
// without them the game says so, to the player and in the log, instead of starting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/log.h"
#include "support/headless_game.h"

namespace {

// One way to prepare the game. The two flags vary independently, and the four cases below cover
// all their combinations; what becomes the last part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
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
    // Nothing here creates this folder inside the scratch one, so the bundles are sure to be
    // absent.
    if (!c.assetsPresent) o.assets = scratch.folder / "no-assets";
    GameApp app(o);
    // Comes before prepare, which must then return the same result and the same error text as when
    // it opens the bundles itself.
    if (c.inBackground) app.openResourcesInBackground();
    std::string error;
    const bool prepared = app.prepare(error);
    // A mismatch ends the test here, so the steps after the branch run only on a game that was
    // prepared.
    ASSERT_EQ(prepared, c.assetsPresent) << error;
    if (!prepared) {
        const std::string file = (scratch.folder / "no-assets" / "myresources").string();
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find("could not be opened, so it cannot start"), std::string::npos) << "in the player's words";
        const std::vector<std::string> log = app.logSince(0);
        // One entry has to hold both the opening words and the full path; other entries may stand
        // before or after it.
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& e) {
            return e.starts_with("the game cannot start: ") && e.find(file) != std::string::npos;
        })) << "and in the log";
        return;
    }
    // Stops the test on null, since the next check goes through the pointer.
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

namespace {

TEST(GameLog, MarksStayValidAcrossRelaunchesAndTheLogStaysBounded) {
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();
    engine::Log::write("before the relaunch");
    // Taken after the write, so the mark already counts that entry and logSince(mark) starts
    // behind it.
    const size_t mark = app.logSize();
    app.relaunch();
    EXPECT_GE(app.logSize(), mark) << "the count goes on across a relaunch";
    engine::Log::write("after the relaunch");
    // Mark 0 reaches back only to the start of the current launch, although the count itself never
    // restarts.
    const std::vector<std::string> launch = app.logSince(0);
    EXPECT_EQ(std::count(launch.begin(), launch.end(), "before the relaunch"), 0)
        << "an earlier launch's entries are not this launch's";
    EXPECT_EQ(app.logSince(mark).back(), "after the relaunch");

    const size_t start = app.logSize();
    const bool printing = engine::Log::printing();
    // Keeps the flood of entries off the output; the earlier setting is put back after the loop.
    engine::Log::setPrinting(false);
    // With 100 entries more than are kept, entry 0 to entry 99 drop out and entry 100 is the
    // oldest left.
    const size_t written = GameApp::kKeptLogEntries + 100;
    for (size_t i = 0; i < written; ++i) engine::Log::write("entry " + std::to_string(i));
    engine::Log::setPrinting(printing);
    // The size counts what was ever written, not what is still held, which is why old marks keep
    // their meaning.
    EXPECT_EQ(app.logSize(), start + written);
    const std::vector<std::string> kept = app.logSince(start);
    // Asserted, because front and back need a log that is not empty.
    ASSERT_EQ(kept.size(), GameApp::kKeptLogEntries);
    EXPECT_EQ(kept.front(), "entry 100");
    EXPECT_EQ(kept.back(), "entry " + std::to_string(written - 1));
}

}  // namespace
