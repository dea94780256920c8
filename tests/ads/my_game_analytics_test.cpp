// The game-analytics starter sits in the boot scene of the shipped content, so it starts on
// every launch, a first one and a later one alike, before the title is entered.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_app.h"
#include "support/headless_game.h"

namespace {

TEST(MyGameAnalytics, StartsOnEveryLaunchFromTheShippedBootScene) {
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    for (const char* launch : {"first", "later"}) {
        SCOPED_TRACE(launch);
        if (std::string(launch) == "first") app.launch();
        else app.relaunch();
        for (int i = 0; i < 600 && app.world().activeSceneName() != "TitleScene"; ++i) app.frame(1.0 / 60.0);
        ASSERT_EQ(app.world().activeSceneName(), "TitleScene");
        const std::vector<std::string> log = app.logSince(0);
        const auto started = std::find(log.begin(), log.end(), "MyGameAnalytics: ゲーム分析を開始します。");
        ASSERT_NE(started, log.end()) << "the starter ran";
        EXPECT_EQ(std::count(log.begin(), log.end(), *started), 1) << "once a launch";
    }
}

}  // namespace
