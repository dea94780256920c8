// The game scene's life cycle: the start-up interstitial, the area that becomes current after
// a screen move, and the interstitial after a long absence.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/ad_network.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"
#include "scene/abcdefg.h"
#include "scene/game.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

// An area page's controller that only notes when its screen is shown.
class ShownArea : public ABCDEFG {
public:
    int shown = 0;
    // Replaces the base behaviour with a count, so the pages need no content and a screen shown
    // twice is told from one shown once.
    void OnShowScreen() override { ++shown; }
};

// The scene's Game with its waiting overlay; interstitials come from the ad network stand-in.
struct GameLifecycleTest : ::testing::Test {
    testing_support::TestWorld w;
    GameObject* overlay = nullptr;
    Game* game = nullptr;

    void SetUp() override {
        std::string error;
        w->setAdNetwork(engine::makeAdNetwork({}, 7, &error));
        ASSERT_TRUE(w->services().ads) << error;
        overlay = w->createObject("WaitAdview");
        overlay->addComponent<WaitAdview>();
        // The overlay starts off, so finding it active later means that an interstitial was asked
        // for and accepted.
        overlay->setActive(false);
    }

    // The start-up cases may leave the flag on, so it is put back after each test, while the world
    // it is set through still exists.
    void TearDown() override { MainController::setAPPLY_CHECK(*w, false); }

    engine::PreferenceStore& prefs() { return *w->services().prefs; }

    // Kept out of SetUp because Game reads its switches at start-up: preferences, flags and
    // controllers have to be in place before the first frame that follows.
    void addGame() {
        game = w->createObject("Game")->addComponent<Game>();
        game->WaitAdView = overlay->ref();
    }

    // Lets the interstitial load: the network answers on its own thread.
    void loadInterstitial() {
        VideoAds* ads = Singleton<VideoAds>::Instance(*w);
        // drain hands over on this thread what the network has answered. The loop ends as soon as
        // the interstitial is there and gives up after 120 rounds, so a silent network fails the
        // test instead of hanging it.
        for (int i = 0; i < 120 && !ads->isAvailable_Interstitial(); ++i) {
            w.frames(1);
            w->services().ads->drain();
        }
        ASSERT_TRUE(ads->isAvailable_Interstitial());
    }

    // The app loses the focus and goes to the background for `seconds`, then comes back.
    void background(double seconds) {
        // Focus goes before the pause and comes back after it, and the count is made on the focus
        // gain. The clock is moved directly, with no frames run during the absence.
        w->setFocus(false);
        w->setPaused(true);
        w.clock->seconds += seconds;
        w->setPaused(false);
        w->setFocus(true);
    }
};

struct StartUpCase {
    int kidou;
    bool applyCheck;
    bool overlayShown;
};

struct GameStartUpTest : GameLifecycleTest, ::testing::WithParamInterface<StartUpCase> {};

TEST_P(GameStartUpTest, TheStartUpInterstitialIsAskedForOnlyWhenSwitchedOnAndNotUnderReview) {
    const StartUpCase& c = GetParam();
    // Loaded in each case, so an overlay that stays off means the request was held back, not that
    // the stock was empty.
    loadInterstitial();
    prefs().setInt("ADS_KIDOU", c.kidou);
    MainController::setAPPLY_CHECK(*w, c.applyCheck);
    addGame();
    w.frames(1);
    EXPECT_TRUE(w.logged("Game Start"));
    EXPECT_TRUE(w.logged("ads_kidou === " + std::to_string(c.kidou)));
    // The entry depends on the switch alone: with kidou 1 and the check flag on, it is logged
    // although the overlay stays off.
    EXPECT_EQ(w.logged("起動ads表示します。"), c.kidou == 1);
    EXPECT_EQ(overlay->activeSelf(), c.overlayShown);
    EXPECT_FALSE(w.logged("インタースティシャル動画在庫なし"));
}

// A value of 9 counts as switched off: only 1 asks for the interstitial.
INSTANTIATE_TEST_SUITE_P(StartUpSwitches, GameStartUpTest,
                         ::testing::Values(StartUpCase{1, false, true}, StartUpCase{1, true, false},
                                           StartUpCase{9, false, false}));

TEST_F(GameLifecycleTest, StartUpWithoutAnInterstitialLogsTheEmptyStock) {
    prefs().setInt("ADS_KIDOU", 1);
    addGame();
    w.frames(1);
    EXPECT_TRUE(w.logged("インタースティシャル動画在庫なし"));
    EXPECT_FALSE(overlay->activeSelf());
}

TEST_F(GameLifecycleTest, StartUpMakesGameTheDelegateOfTheScreenAndWindowControllers) {
    auto* sc = w->createObject("ScreenController")->addComponent<ScreenController>();
    auto* upwin = w->createObject("UpwinController")->addComponent<UpwinController>();
    addGame();
    // Both references are bound before the first frame, where Game enters itself as their
    // delegate.
    game->screenController = sc->refAs<ScreenController>();
    game->upwinController = upwin->refAs<UpwinController>();
    w.frames(1);
    EXPECT_EQ(sc->screenDelegate, game);
    EXPECT_EQ(upwin->upwinDelegate, game);
}

TEST_F(GameLifecycleTest, BackgroundTimeAddsUpUntilItPassesTheLimit) {
    prefs().setFloat("PAUSE_LIMIT_SECOUND", 10);
    addGame();
    w.frames(1);
    loadInterstitial();

    background(5);
    // The frames run while the interstitial loaded are not in the total; just the absence counts.
    EXPECT_EQ(game->total_sec, 5);
    EXPECT_TRUE(w.logged("現在カウント中です === 5秒経過"));
    background(5);
    EXPECT_EQ(game->total_sec, 10);  // 10 is not beyond the limit of 10
    EXPECT_FALSE(w.logged("バックグラウンドに落ちて"));
    EXPECT_FALSE(overlay->activeSelf());

    // 5 + 5 + 1 = 11 is beyond 10, so the overlay comes up. The total and both times are then
    // cleared, and the next absence starts from zero.
    background(1);
    EXPECT_TRUE(w.logged("現在カウント中です === 11秒経過"));
    EXPECT_TRUE(w.logged("バックグラウンドに落ちて10秒経過したのでインステ動画を出す"));
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(game->total_sec, 0);
    EXPECT_EQ(game->pause_time, engine::DateTime::minValue());
    EXPECT_EQ(game->focus_time, engine::DateTime::minValue());
}

TEST_F(GameLifecycleTest, AFocusGainWithoutAPauseCountsTheWholeSpanSaturated) {
    prefs().setFloat("PAUSE_LIMIT_SECOUND", 10);
    addGame();
    w.frames(1);
    // pause_time is still at its minimum, so the span reaches back to the start of the calendar.
    // This makes sure it is too long for a 32-bit int and has to be capped.
    ASSERT_GT(w.clock->seconds, 2147483647.0);

    w->setFocus(true);
    EXPECT_EQ(game->total_sec, 2147483647);
    EXPECT_TRUE(w.logged("現在カウント中です === 2147483647秒経過"));
    // No interstitial is loaded: the counter keeps its value for the next return.
    EXPECT_TRUE(w.logged("インタースティシャル動画在庫なし"));
    EXPECT_FALSE(overlay->activeSelf());

    w.clock->seconds += 3;
    w->setFocus(true);
    // Three more seconds on a full counter must not wrap to a negative value, which would fall
    // below the limit. Both returns therefore count as over it, and the entry appears twice.
    EXPECT_EQ(game->total_sec, 2147483647);
    EXPECT_EQ(w.count("バックグラウンドに落ちて"), 2);
}

TEST_F(GameLifecycleTest, ReturningDuringARewardedVideoRefusesTheInterstitialAndKeepsTheCount) {
    prefs().setFloat("PAUSE_LIMIT_SECOUND", 10);
    addGame();
    w.frames(1);
    loadInterstitial();
    // Set after the load, so an interstitial is in stock and the refusal can come only from the
    // rewarded video.
    Singleton<VideoAds>::Instance(*w)->isRewardStat = VideoAds::REWARD_PLAY_STAT::PLAYING;

    background(20);
    EXPECT_TRUE(w.logged("現在リワード再生中なのでインステの再生を中止します。"));
    EXPECT_FALSE(w.logged("バックグラウンドに落ちて"));
    // The 20 seconds are kept, not cleared as after a shown interstitial, so a later return still
    // finds the limit passed.
    EXPECT_EQ(game->total_sec, 20);
    EXPECT_FALSE(overlay->activeSelf());
}

// ---------------------------------------------------------------- the visible area

struct AreaMapTest : GameLifecycleTest {
    GameObject* pages = nullptr;
    GameObject* evacuation = nullptr;
    ScreenController* sc = nullptr;
    UpwinController* upwin = nullptr;
    std::vector<ShownArea*> areas;

    void SetUp() override {
        GameLifecycleTest::SetUp();
        GameObject* screen = w->createObject("Screen");
        pages = w->createObject("Pages", screen);
        evacuation = w->createObject("Evacuation", screen);
        // Game tells which group is in view from the pages under this content; those parked under
        // Evacuation are out of view.
        screen->addComponent<engine::ScrollRect>()->content = pages->ref();
        sc = w->createObject("ScreenController")->addComponent<ScreenController>();
        upwin = w->createObject("UpwinController")->addComponent<UpwinController>();
        for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) {
            // E, F and G go under Pages and A to D under Evacuation, while settings keeps all
            // seven in order, A at 0 to G at 6.
            GameObject* page =
                w->createObject(n, std::string("EFG").find(n[0]) == std::string::npos ? evacuation : pages);
            areas.push_back(page->addComponent<ShownArea>());
            sc->settings.push_back({page->ref(), n, ""});
        }
        addGame();
        game->Screen = screen->ref();
        game->screenController = sc->refAs<ScreenController>();
        game->upwinController = upwin->refAs<UpwinController>();
        w.frames(1);
    }

    std::vector<int> shown() const {
        std::vector<int> out;
        for (auto* a : areas) out.push_back(a->shown);
        return out;
    }
};

TEST_F(AreaMapTest, APageOfTheIndoorGroupIsItsIndoorScreen) {
    // With the outdoor pages away, the index counts from E, so four is added: 1 becomes 5, which
    // is F.
    game->OnEndTransMove(sc, 1);
    EXPECT_EQ(upwin->currentScreen, "F");
    EXPECT_EQ(shown(), (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));

    // Indices that leave the list, before or after the shift, are ignored.
    for (int index : {-1, 3, 7}) game->OnEndTransMove(sc, index);
    EXPECT_EQ(upwin->currentScreen, "F");
    EXPECT_EQ(shown(), (std::vector<int>{0, 0, 0, 0, 0, 1, 0}));
}

TEST_F(AreaMapTest, APageOfTheOutdoorGroupIsItsOwnScreen) {
    // The indoor pages stay under Pages too, yet the presence of the outdoor ones is enough to
    // drop the shift, and index 1 means B.
    for (const char* n : {"A", "B", "C", "D"}) evacuation->findChild(n)->setParent(pages);
    game->OnEndTransMove(sc, 1);
    EXPECT_EQ(upwin->currentScreen, "B");
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 0, 0, 0, 0, 0}));

    // Outdoor pages that are switched off do not count as the outdoor group in view.
    for (const char* n : {"A", "B", "C", "D"}) pages->findChild(n)->setActive(false);
    game->OnEndTransMove(sc, 2);
    EXPECT_EQ(upwin->currentScreen, "G");
}

}  // namespace
