// The screen strip: the two groups, the arrows with their settle, the fading jump and the
// entrance interstitial of a group switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/ad_network.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"
#include "scene/game_controller.h"
#include "scene/screen_controller.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

struct RecordingDelegate : ScreenDelegate {
    std::vector<int> begins, ends;
    void OnBeginTransMove(ScreenController*, int index) override { begins.push_back(index); }
    void OnEndTransMove(ScreenController*, int index) override { ends.push_back(index); }
};

// The object the jump notifies when it ends.
class TransMoveReceiver : public engine::Component {
public:
    int calls = 0;
    void TranceMoveComplete() { ++calls; }
};
const engine::ClassRegistration<TransMoveReceiver> receiverReg("TransMoveReceiver", "Component", [](auto& c) {
    c.method("TranceMoveComplete", &TransMoveReceiver::TranceMoveComplete);
});

std::vector<std::string> names(const GameObject* parent) {
    std::vector<std::string> out;
    for (auto& k : parent->children()) out.push_back(k->name());
    return out;
}

using Names = std::vector<std::string>;

// The strip as the scene has it: pages "A" … "G" in the content, an empty "Evacuation",
// the arrows, the tap cover, and the screen controller with the seven settings.
struct ScreenStripTest : ::testing::Test {
    RecordingDelegate delegate;
    testing_support::TestWorld w;
    GameObject* screen = nullptr;
    GameObject* pages = nullptr;
    GameObject* evacuation = nullptr;
    GameObject* deny = nullptr;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
    GameObject* bottom = nullptr;
    engine::ScrollRect* rect = nullptr;
    engine::ScrollSnap* snap = nullptr;
    ScreenController* sc = nullptr;
    std::map<std::string, GameObject*> page;

    void SetUp() override {
        w->createObject("EventSystem")->addComponent<engine::EventSystem>();
        screen = w->createObject("Screen");
        pages = w->createObject("Pages", screen);
        evacuation = w->createObject("Evacuation", screen);
        rect = screen->addComponent<engine::ScrollRect>();
        rect->content = pages->ref();
        snap = screen->addComponent<engine::ScrollSnap>();
        for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) page[n] = w->createObject(n, pages);
        deny = w->createObject("DenyScreen");
        left = button("LeftBtn");
        right = button("RightBtn");
        bottom = button("BottomBtn");

        GameObject* controller = w->createObject("Controller");
        sc = w->createObject("ScreenController", controller)->addComponent<ScreenController>();
        for (const char* n : {"A", "B", "C", "D", "E", "F", "G"}) sc->settings.push_back({page[n]->ref(), n, ""});
        sc->Screen = screen->ref();
        sc->DenyScreen = deny->ref();
        sc->LeftBtn = left->ref();
        sc->RightBtn = right->ref();
        sc->BottomBtn = bottom->ref();
        sc->screenDelegate = &delegate;
    }

    GameObject* button(const std::string& name) {
        GameObject* b = w->createObject(name);
        b->addComponent<engine::Button>();
        return b;
    }

    // What the game controller's start-up and the first frame do.
    void start() {
        sc->InitScreen();
        w.frames(1);
    }
};

TEST_F(ScreenStripTest, StartUpKeepsOnlyTheOutdoorGroupInTheStripAndReportsTheFirstScreen) {
    start();
    EXPECT_EQ(names(pages), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(names(evacuation), (Names{"E", "F", "G"}));
    EXPECT_EQ(snap->PageCount(), 4);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_FALSE(deny->activeSelf());
    EXPECT_FALSE(rect->draggable);
    EXPECT_EQ(delegate.ends, (std::vector<int>{0}));
    // The two snaps of the start-up come before the page listeners.
    EXPECT_FALSE(w.logged("ページ切り替え完了"));
}

TEST_F(ScreenStripTest, AMissingScrollViewAndSnapperAreLoggedAndTheStartGoesOn) {
    screen->removeComponent(snap);
    screen->removeComponent(rect);
    start();
    EXPECT_TRUE(w.logged("ScreenController/Start: （例外）scrollRectがNULLです"));
    EXPECT_TRUE(w.logged("ScreenController/Start: （例外）scrollSnapがNULLです"));
    sc->Next();
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(deny->activeSelf());
}

TEST_F(ScreenStripTest, SwitchScreenTwiceRestoresTheOutdoorGroupSortedOnPageZero) {
    start();
    snap->GoToScreen(2);
    w.seconds(0.5);

    sc->SwitchScreen();
    EXPECT_EQ(names(pages), (Names{"E", "F", "G"}));
    EXPECT_EQ(names(evacuation), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(snap->PageCount(), 3);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_EQ(sc->now_screen, 0);
    EXPECT_EQ(sc->prev_screen, 2);
    w.seconds(0.5);

    // Whatever order the waiting group is in, the strip shows it in name order.
    evacuation->findChild("A")->setAsLastSibling();
    evacuation->findChild("C")->setSiblingIndex(0);
    snap->GoToScreen(2);
    w.seconds(0.5);
    delegate.ends.clear();
    sc->SwitchScreen();
    EXPECT_EQ(names(pages), (Names{"A", "B", "C", "D"}));
    EXPECT_EQ(names(evacuation), (Names{"E", "F", "G"}));
    EXPECT_EQ(snap->PageCount(), 4);
    EXPECT_EQ(snap->CurrentPage(), 0);
    EXPECT_EQ(sc->now_screen, 0);
    w.seconds(0.5);
    EXPECT_EQ(delegate.ends, (std::vector<int>{0}));
}

TEST_F(ScreenStripTest, AnArrowSnapsOnePageAndTheSettleBringsTheArrowsBack) {
    start();
    delegate.ends.clear();
    sc->Next();
    EXPECT_TRUE(deny->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_EQ(delegate.begins, (std::vector<int>{0}));
    EXPECT_EQ(snap->CurrentPage(), 1);
    EXPECT_EQ(sc->now_screen, 1);
    EXPECT_EQ(sc->prev_screen, 0);
    EXPECT_TRUE(w.logged("ScreenController/OnPageChanged: （通常）ページ切り替え完了。スクリーン名「B」"));

    w.seconds(0.25);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(deny->activeSelf());
    EXPECT_TRUE(delegate.ends.empty());

    w.seconds(0.1);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_TRUE(right->activeSelf());
    EXPECT_FALSE(deny->activeSelf());
    EXPECT_EQ(delegate.ends, (std::vector<int>{1}));
}

TEST_F(ScreenStripTest, ArrowsAtTheEndsWrapAroundOrReSnapToTheSamePage) {
    start();
    snap->wrapAround = true;
    sc->Previous();
    EXPECT_EQ(sc->now_screen, 3);
    EXPECT_TRUE(w.logged("スクリーン名「D」"));
    w.seconds(0.5);

    snap->wrapAround = false;
    delegate.ends.clear();
    sc->Next();
    EXPECT_EQ(sc->now_screen, 3);
    EXPECT_EQ(sc->prev_screen, 3);
    w.seconds(0.5);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(deny->activeSelf());
    EXPECT_EQ(delegate.ends, (std::vector<int>{3}));
}

// The pages an arrow brings next: the next one first, wrapping or not as the strip does, and
// only pages of the group in the strip.
TEST_F(ScreenStripTest, ThePagesBesideAreTheNextThenTheOneBeforeAsTheArrowsGo) {
    start();
    auto beside = [&] {
        Names out;
        for (GameObject* p : sc->pagesBeside()) out.push_back(p->name());
        return out;
    };
    struct Case {
        bool wrap;
        int page;
        Names expected;
    };
    for (const Case& c : {Case{true, 0, {"B", "D"}}, Case{true, 3, {"A", "C"}}, Case{true, 1, {"C", "A"}},
                          Case{false, 0, {"B"}}, Case{false, 3, {"C"}}}) {
        SCOPED_TRACE(std::string(c.wrap ? "wrapping" : "not wrapping") + " on page " + std::to_string(c.page));
        snap->wrapAround = c.wrap;
        snap->GoToScreen(c.page);
        EXPECT_EQ(beside(), c.expected);
    }
    snap->wrapAround = true;
    sc->SwitchScreen();
    EXPECT_EQ(beside(), (Names{"F", "G"}));
    // A strip of one page has none beside it.
    for (const char* n : {"F", "G"}) pages->findChild(n)->setParent(evacuation);
    snap->UpdateLayout();
    EXPECT_TRUE(beside().empty());
}

TEST_F(ScreenStripTest, ASnapToAPageWithoutSettingNamesNoScreen) {
    sc->settings.resize(2);
    start();
    snap->GoToScreen(3);
    EXPECT_EQ(sc->now_screen, 3);
    EXPECT_FALSE(w.logged("ページ切り替え完了"));
}

TEST_F(ScreenStripTest, ScreenMoveFadesToBlackSwapsThePagesAndFadesBack) {
    GameObject* controller = w->findRoot("Controller");
    auto* gc = w->createObject("GameController", controller)->addComponent<GameController>();
    gc->StageName = "Stage";
    auto* receiver = w->createObject("Stage")->addComponent<TransMoveReceiver>();
    sc->gameController = gc->refAs<GameController>();
    start();
    const engine::Vec3 a = page["A"]->localPosition();
    const engine::Vec3 c = page["C"]->localPosition();
    ASSERT_NE(a, c);
    sc->MoveBtnLoad();

    sc->ScreenMove(2);
    EXPECT_EQ(sc->now_screen, 2);
    EXPECT_EQ(sc->prev_screen, 0);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(sc->isMoveBtnEnable);
    w.seconds(0.2);
    ASSERT_TRUE(sc->isFading);
    EXPECT_GT(sc->fadeAlpha, 0.5f);
    EXPECT_EQ(page["A"]->localPosition(), a);
    engine::DrawList out;
    w->buildDrawList(out);
    ASSERT_FALSE(out.commands().empty());
    const engine::DrawCommand& cover = out.commands().back();
    EXPECT_EQ(cover.kind, engine::DrawCommand::Kind::Fill);
    EXPECT_FLOAT_EQ(cover.color.a, sc->fadeAlpha);
    EXPECT_FLOAT_EQ(cover.color.r, 0);

    w.seconds(0.2);
    EXPECT_EQ(page["C"]->localPosition(), sc->center_pos);
    EXPECT_EQ(page["A"]->localPosition(), c);
    EXPECT_EQ(receiver->calls, 0);

    w.seconds(0.4);
    EXPECT_FALSE(sc->isFading);
    EXPECT_TRUE(sc->isMoveBtnEnable);
    EXPECT_TRUE(left->activeSelf());
    EXPECT_FALSE(bottom->activeSelf());
    EXPECT_EQ(receiver->calls, 1);
    EXPECT_TRUE(sc->CompleteTransMoveHandler.empty());
    out.clear();
    w->buildDrawList(out);
    EXPECT_TRUE(out.commands().empty() || out.commands().back().kind != engine::DrawCommand::Kind::Fill);
}

TEST_F(ScreenStripTest, AJumpOutsideTheSettingsIsRefused) {
    start();
    sc->ScreenMove(9);
    EXPECT_EQ(sc->now_screen, 0);
    EXPECT_FALSE(sc->isFading);
    EXPECT_TRUE(w.logged("ScreenController/TransScreen: （例外）"));
    sc->now_screen = 12;
    EXPECT_EQ(sc->GetLocationName(), "");
    sc->now_screen = 5;
    EXPECT_EQ(sc->GetLocationName(), "F");
}

TEST_F(ScreenStripTest, MoveBtnInitDropsTheRunTimeListenersAndHidesAllThree) {
    start();
    int clicks = 0;
    auto* btn = right->getComponent<engine::Button>();
    btn->addListener([&] { ++clicks; });
    sc->MoveBtnLoad();
    EXPECT_TRUE(sc->isMoveBtnEnable);
    sc->MoveBtnInit();
    btn->click();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(sc->isMoveBtnEnable);
    for (GameObject* b : {left, right, bottom}) EXPECT_FALSE(b->activeSelf()) << b->name();
}

// ---------------------------------------------------------------- the entrance interstitial

// The strip with the game controller, its waiting overlay and the ad network stand-in.
struct EntranceInterstitialTest : ScreenStripTest {
    GameController* gc = nullptr;
    GameObject* overlay = nullptr;

    void SetUp() override {
        ScreenStripTest::SetUp();
        useAdNetwork("{}");
        w->services().prefs->setInt("ADS_IRIGUTI", 1);
        w->services().prefs->setFloat("IRIGUTI_LIMIT_SECOUND", 30);
        overlay = w->createObject("WaitAdview");
        overlay->addComponent<WaitAdview>();
        overlay->setActive(false);
        gc = w->createObject("GameController", w->findRoot("Controller"))->addComponent<GameController>();
        gc->WaitAdView = overlay->ref();
        sc->gameController = gc->refAs<GameController>();
    }

    void TearDown() override { MainController::setAPPLY_CHECK(*w, false); }

    // The ad network stand-in with a config; "{}" fills every request at once.
    void useAdNetwork(const std::string& config) {
        const auto file = w.folder / "ads.json";
        std::ofstream(file) << config;
        std::string error;
        w->setAdNetwork(engine::makeAdNetwork(file, 3, &error));
        ASSERT_TRUE(w->services().ads) << error;
    }

    // Lets the interstitial load: the network answers on its own thread.
    void loadInterstitial() {
        VideoAds* ads = Singleton<VideoAds>::Instance(*w);
        for (int i = 0; i < 120 && !ads->isAvailable_Interstitial(); ++i) {
            w.frames(1);
            w->services().ads->drain();
        }
        ASSERT_TRUE(ads->isAvailable_Interstitial());
    }

    // Waits for the card of a shown interstitial and closes it as the player would.
    void closeAdCard() {
        for (int i = 0; i < 600; ++i) {
            GameObject* close = nullptr;
            w->forEachObject([&](GameObject& o) {
                if (o.name() == "AdClose" && o.activeInHierarchy()) close = &o;
            });
            if (close) {
                close->getComponent<engine::Button>()->click();
                return;
            }
            w.frames(1);
        }
        FAIL() << "no interstitial card came up";
    }

    void waitUntilSinceShown(double seconds, engine::DateTime shown) { w.seconds(seconds - (w->now() - shown)); }
};

TEST_F(EntranceInterstitialTest, AfterAnEntranceInterstitialTheNextWaitsForTheLimit) {
    start();
    ASSERT_EQ(gc->ads_iriguti, 1);
    loadInterstitial();

    sc->SwitchScreen();
    EXPECT_TRUE(w.logged("経過秒数 === "));
    EXPECT_EQ(w.count("入り口Ads表示します"), 1);
    EXPECT_TRUE(overlay->activeSelf());
    const engine::DateTime shown = sc->show_time;
    EXPECT_EQ(shown, w->now());

    closeAdCard();
    loadInterstitial();
    waitUntilSinceShown(10, shown);
    w.clearLog();
    sc->SwitchScreen();
    EXPECT_TRUE(w.logged("経過秒数 === 10"));
    EXPECT_EQ(w.count("入り口Ads表示します"), 0);
    EXPECT_FALSE(w.logged("インタースティシャル動画在庫なし"));
    EXPECT_EQ(sc->show_time, shown);

    waitUntilSinceShown(31, shown);
    sc->SwitchScreen();
    EXPECT_EQ(w.count("入り口Ads表示します"), 1);
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_GT(sc->show_time.seconds, shown.seconds);
}

TEST_F(EntranceInterstitialTest, WithoutAnInterstitialInStockTheTimeMarkStays) {
    useAdNetwork(R"({"interstitial": {"fill": 0}})");
    start();
    sc->SwitchScreen();
    w.seconds(1);
    sc->SwitchScreen();
    EXPECT_EQ(w.count("経過秒数 === "), 2);
    EXPECT_EQ(w.count("インタースティシャル動画在庫なし"), 2);
    EXPECT_FALSE(w.logged("入り口Ads表示します"));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_EQ(sc->show_time, engine::DateTime::minValue());
}

TEST_F(EntranceInterstitialTest, TheSwitchOffAndTheReviewKeepTheInterstitialAway) {
    struct Case {
        const char* what;
        int iriguti;
        bool applyCheck;
        bool elapsedLogged;
    };
    const std::vector<Case> cases{{"switched off", 9, false, false}, {"under review", 1, true, true}};
    start();
    loadInterstitial();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.clearLog();
        MainController::setAPPLY_CHECK(*w, c.applyCheck);
        gc->ads_iriguti = c.iriguti;
        sc->SwitchScreen();
        EXPECT_EQ(w.logged("経過秒数 === "), c.elapsedLogged);
        EXPECT_FALSE(w.logged("インタースティシャル動画在庫なし"));
        EXPECT_FALSE(w.logged("入り口Ads表示します"));
        EXPECT_FALSE(overlay->activeSelf());
        EXPECT_EQ(sc->show_time, engine::DateTime::minValue());
        w.seconds(0.5);
    }
}

}  // namespace
