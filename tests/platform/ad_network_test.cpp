// The ad network stand-in: its settings, seeded outcomes, latency, the thread its listeners
// run on, the ad card and the banner views.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "ads/ad_test_world.h"
#include "platform/ad_network.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/world.h"

using namespace engine;
using testing_support::AdTestWorld;

namespace {

// Records what an ad's listeners heard, and on which thread.
struct Heard {
    // Listeners run off the main thread while the test reads from it, so note() and all() take
    // this lock before they touch the lists.
    std::mutex mutex;
    std::vector<std::string> events;
    // Filled together with events under one lock, so threads[i] is the thread on which events[i]
    // was heard.
    std::vector<std::thread::id> threads;

    void note(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so a comparison in a test works on a fixed list even if
    // another event arrives meanwhile.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
    // The lambdas capture this, so a Heard must stay in place for as long as an ad may still call
    // them.
    AdEvents listeners() {
        return {
            .loaded = [this] { note("loaded"); },
            .failedToLoad = [this](const AdError& e) { note("failedToLoad: " + e.message); },
            .opening = [this] { note("opening"); },
            .closed = [this] { note("closed"); },
            .failedToShow = [this](const AdError& e) { note("failedToShow: " + e.message); },
            .rewardEarned = [this] { note("reward"); },
        };
    }
};

using Events = std::vector<std::string>;

}  // namespace

// ---------------------------------------------------------------- settings

TEST(AdNetworkConfig, ReadsEveryKeyAndKeepsDefaultsForTheRest) {
    std::string error;
    auto c = parseAdNetworkConfig(R"({"interstitial": {"fill": 0.5, "latency": 2, "loadFailure": 0.1,
        "showFailure": 0.2}, "banner": {"latency": 0.5}, "countdownSeconds": 3, "autoCloseSeconds": 8})",
                                  &error);
    ASSERT_TRUE(c) << error;
    EXPECT_DOUBLE_EQ(c->interstitial.fill, 0.5);
    EXPECT_DOUBLE_EQ(c->interstitial.latency, 2);
    EXPECT_DOUBLE_EQ(c->interstitial.loadFailure, 0.1);
    EXPECT_DOUBLE_EQ(c->interstitial.showFailure, 0.2);
    // Defaults apply key by key, not section by section: the banner section sets only its latency
    // and still gets a fill of 1, just as the absent rewarded section does.
    EXPECT_DOUBLE_EQ(c->banner.latency, 0.5);
    EXPECT_DOUBLE_EQ(c->banner.fill, 1);
    EXPECT_DOUBLE_EQ(c->rewarded.fill, 1);
    EXPECT_DOUBLE_EQ(c->rewarded.latency, 0);
    EXPECT_DOUBLE_EQ(c->countdownSeconds, 3);
    EXPECT_DOUBLE_EQ(c->autoCloseSeconds, 8);
}

TEST(AdNetworkConfig, BadSettingsSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Each text breaks one rule, and the second string is the part of the message that must name
    // it. The first object is cut off before its closing braces, and 1E400 is beyond the range of
    // a double, so it is refused as invalid JSON and not read as infinity.
    const Case cases[] = {
        {"{\"rewarded\": {\"fill\": 1", "not valid JSON"},
        {R"({"rewarded": {"latency": 1E400}})", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"video": {}})", "unknown key \"video\""},
        {R"({"interstitial": {"fil": 1}})", "unknown key \"fil\" in \"interstitial\""},
        {R"({"rewarded": {"fill": 1.5}})", "\"rewarded.fill\" must be between 0 and 1"},
        {R"({"rewarded": {"latency": -1}})", "\"rewarded.latency\" must be between 0"},
        {R"({"banner": {"showFailure": 0.5}})", "banners have no show failures"},
        {R"({"countdownSeconds": "5"})", "\"countdownSeconds\" must be a number"},
        {R"({"banner": 1})", "\"banner\" must be an object"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a message left by the case before cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(parseAdNetworkConfig(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(AdNetworkConfig, TheFactoryNamesABadOrMissingFile) {
    testing_support::TestWorld w;
    std::string error;
    EXPECT_FALSE(makeAdNetwork(w.folder / "absent.json", 1, &error));
    EXPECT_NE(error.find("absent.json"), std::string::npos) << error;

    auto bad = w.folder / "ads.json";
    // The stream is a temporary: it is closed, and its text written out, at the end of this
    // statement, before the factory opens the file.
    std::ofstream(bad) << R"({"interstitial": {"fill": 2}})";
    error.clear();
    EXPECT_FALSE(makeAdNetwork(bad, 1, &error));
    EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
    // The message has to carry both the file's name and the full key, so that the faulty setting
    // can be found from the message alone.
    EXPECT_NE(error.find("interstitial.fill"), std::string::npos) << error;

    // An empty path stands for no settings file and is no error: the network is made with the
    // defaults.
    auto defaults = makeAdNetwork({}, 1, &error);
    ASSERT_TRUE(defaults);
    EXPECT_DOUBLE_EQ(defaults->config().interstitial.fill, 1);
    EXPECT_DOUBLE_EQ(defaults->config().rewarded.latency, 0);
}

// ---------------------------------------------------------------- outcomes and threads

TEST(AdNetwork, TheSameSeedGivesTheSameOutcomes) {
    AdNetworkConfig config;
    config.interstitial.fill = 0.5;
    config.interstitial.loadFailure = 0.2;
    // Builds a new world for each call, so a run of 32 loads begins at the start of the seed's
    // sequence. Reusing one network would carry on from where the last run stopped.
    auto outcomes = [&](unsigned seed) {
        AdTestWorld a(config, seed);
        std::vector<bool> loaded;
        for (int i = 0; i < 32; ++i) {
            auto ad = a.net->createInterstitial("unit");
            ad->load();
            // The latency is left at 0, so draining is enough to settle the load and no frame has
            // to pass before isLoaded() is read.
            a.net->drain();
            loaded.push_back(ad->isLoaded());
        }
        return loaded;
    };
    auto first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    EXPECT_NE(first, outcomes(8));
    // With a constant outcome, equal runs would prove nothing, so the 32 loads must hold at least
    // one success and one failure.
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
}

TEST(AdNetwork, ListenersAndTheInitialisationRunOffTheMainThread) {
    AdTestWorld a;
    Heard heard;
    // A default-made id belongs to no thread. It is compared first below, to tell a callback that
    // never ran from one that ran on another thread.
    std::thread::id initThread;
    a.net->initialize([&] { initThread = std::this_thread::get_id(); });
    auto ad = a.net->createRewarded("unit");
    ad->setEvents(heard.listeners());
    ad->load();
    a.pump(2);
    EXPECT_TRUE(a.net->isInitialized());
    EXPECT_NE(initThread, std::thread::id());
    EXPECT_NE(initThread, std::this_thread::get_id());
    // This has to stop the test on failure, as the next line reads the first entry of the thread
    // list.
    ASSERT_EQ(heard.all(), Events{"loaded"});
    EXPECT_NE(heard.threads[0], std::this_thread::get_id());
}

TEST(AdNetwork, ALoadTakesItsLatencyOnTheEngineClock) {
    AdNetworkConfig config;
    config.interstitial.latency = 1;
    AdTestWorld a(config);
    Heard heard;
    auto ad = a.net->createInterstitial("unit");
    ad->setEvents(heard.listeners());
    ad->load();
    // 0.9 s is short of the latency of 1 s, and the 0.2 s that follow bring the total to 1.1 s,
    // just past it.
    a.pumpSeconds(0.9);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(heard.all().empty());
    a.pumpSeconds(0.2);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(heard.all(), Events{"loaded"});
}

TEST(AdNetwork, ADestroyedAdHearsNothingMore) {
    AdNetworkConfig config;
    config.rewarded.latency = 0.5;
    AdTestWorld a(config);
    Heard heard;
    auto ad = a.net->createRewarded("unit");
    ad->setEvents(heard.listeners());
    ad->load();
    // Destroyed while its load is still under way. The second pumped afterwards is twice the
    // latency, so a listener still attached would have been heard by then.
    ad->destroy();
    a.pumpSeconds(1);
    EXPECT_TRUE(heard.all().empty());
    EXPECT_FALSE(ad->isLoaded());
}

TEST(AdNetwork, FailuresAreReportedAsTheirEvents) {
    AdNetworkConfig config;
    // The extremes take chance out of it: with a fill of 0 no interstitial load finds an ad, and
    // with a show failure of 1 each rewarded show fails after a good load.
    config.interstitial.fill = 0;
    config.rewarded.showFailure = 1;
    AdTestWorld a(config);

    Heard unfilled;
    auto inter = a.net->createInterstitial("unit");
    inter->setEvents(unfilled.listeners());
    inter->load();
    a.pump(1);
    // Showing an ad that never loaded is answered with an event of its own, so a caller waiting
    // for the outcome is not left hanging.
    inter->show();
    a.pump(2);
    EXPECT_EQ(unfilled.all(), (Events{"failedToLoad: No fill: no ad matched the request",
                                      "failedToShow: The ad is not ready to be shown"}));

    Heard broken;
    auto rewarded = a.net->createRewarded("unit");
    rewarded->setEvents(broken.listeners());
    rewarded->load();
    a.pump(1);
    rewarded->show();
    a.pump(2);
    EXPECT_EQ(broken.all(), (Events{"loaded", "failedToShow: The ad could not be shown"}));
    EXPECT_FALSE(rewarded->isLoaded()) << "a show uses the ad up";
    EXPECT_FALSE(a.cardShowing());
}

// ---------------------------------------------------------------- the ad card

struct AdCardTest : ::testing::Test {
    // Runs while the fixture's members are still being initialised, since it supplies the value
    // for the world below, so it must not read any of them.
    AdNetworkConfig config() {
        AdNetworkConfig c;
        c.countdownSeconds = 3;
        return c;
    }
    AdTestWorld a{config()};
    Heard heard;

    // Loads and shows an ad, with frames in between for the load to land and then for the card to
    // come up. The caller must keep the returned pointer, because it owns the ad whose card is on
    // screen.
    std::unique_ptr<FullScreenAd> shown(bool rewarded) {
        std::unique_ptr<FullScreenAd> ad;
        if (rewarded) ad = a.net->createRewarded("unit");
        else ad = a.net->createInterstitial("unit");
        ad->setEvents(heard.listeners());
        ad->load();
        a.pump(1);
        ad->show();
        a.pump(2);
        return ad;
    }
};

TEST_F(AdCardTest, ARewardedAdClosedBeforeTheCountdownEarnsNothing) {
    auto ad = shown(true);
    ASSERT_TRUE(a.cardShowing());
    GameObject* close = a.closeButton();
    ASSERT_TRUE(close && close->activeInHierarchy()) << "a rewarded ad can be closed at once";
    a.pumpSeconds(1);
    a.tap(*close);
    a.pump(2);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "closed"}));
    // The total is now 5 s against a countdown of 3 s, so a countdown that outlived the card would
    // have added a reward here.
    a.pumpSeconds(4);
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "closed"})) << "the countdown stops with the card";
}

TEST_F(AdCardTest, ARewardedAdEarnsItsRewardWhenTheCountdownEnds) {
    auto ad = shown(true);
    // 2.5 s lies before the end of the 3 s countdown, and one more second takes it to 3.5 s.
    a.pumpSeconds(2.5);
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening"}));
    a.pumpSeconds(1);
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "reward"}));
    EXPECT_TRUE(a.cardShowing()) << "the player closes the card";
    a.tap(*a.closeButton());
    a.pump(2);
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "reward", "closed"}));
}

// Frame times are sums of 1/60 s, which land a hair short of whole seconds: a close on the
// frame the countdown reaches its end is a full watch all the same.
TEST_F(AdCardTest, ARewardedAdClosedOnTheFrameItsCountdownEndsEarnsTheReward) {
    // The rounding error of the summed frame times depends on how many are added, so lengths of
    // about 180, 300 and 420 frames are tried.
    for (double countdown : {3.0, 5.0, 7.0}) {
        SCOPED_TRACE(countdown);
        AdNetworkConfig c;
        c.countdownSeconds = countdown;
        AdTestWorld world{c};
        Heard seen;
        auto ad = world.net->createRewarded("unit");
        ad->setEvents(seen.listeners());
        ad->load();
        world.pump(1);
        ad->show();
        // Negative until the card is first seen. The countdown is timed from that frame and not
        // from the call to show().
        double shownAt = -1;
        for (int frame = 0; frame < 1000; ++frame) {
            // Steps one frame at a time, so that the loop can stop on the very frame on which the
            // countdown ends.
            world.w.frames(1);
            world.net->drain();
            if (shownAt < 0 && world.cardShowing()) shownAt = world.w->realTime();
            // The small tolerance accepts a sum such as 2.9999999999 as 3 s. Without it the loop
            // could run one frame longer and miss the case being tested.
            if (shownAt >= 0 && world.w->realTime() - shownAt >= countdown - 1e-9) break;
        }
        // Also catches a card that never came up: the loop then gives up after 1000 frames, which
        // is well over the longest countdown.
        ASSERT_TRUE(world.cardShowing());
        world.tap(*world.closeButton());
        world.pump(2);
        EXPECT_EQ(seen.all(), (Events{"loaded", "opening", "reward", "closed"}));
    }
}

TEST_F(AdCardTest, AnInterstitialOffersItsCloseButtonAfterOneSecond) {
    auto ad = shown(false);
    GameObject* close = a.closeButton();
    ASSERT_TRUE(close);
    // The button exists from the start but is inactive, so the same pointer can be checked again
    // once the delay is over.
    EXPECT_FALSE(close->activeInHierarchy());
    a.tap(*close);  // nothing there yet: the panel swallows the tap
    a.pump(1);
    EXPECT_TRUE(a.cardShowing());
    a.pumpSeconds(1);
    ASSERT_TRUE(close->activeInHierarchy());
    a.tap(*close);
    a.pump(2);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "closed"}));
}

TEST_F(AdCardTest, TheCardStaysInFrontOfObjectsCreatedAfterIt) {
    auto ad = shown(false);
    // Waits past the one-second delay, as the hit test below can find the close button only once
    // it is active.
    a.pumpSeconds(1.1);
    // A full-screen image made after the card. If creation order alone decided what lies in front,
    // it would cover the card and take the taps.
    GameObject* cover = a.w->createObject("LaterWindow");
    cover->stretchToFill();
    cover->addComponent<Image>();
    a.pump(1);
    GameObject* close = a.closeButton();
    EXPECT_EQ(a.w->hitTest(close->toWorld(close->localRect().center())), close);
    EXPECT_EQ(a.w->hitTest({0, 0})->name(), "AdPanel") << "the panel swallows every other tap";
}

namespace {
// A fader's veil: a full-screen overlay drawn after the scene.
const Color kVeil{0.2f, 0.1f, 0.3f, 1};
struct Veil : Component {
    // The colour doubles as a marker, by which the test finds this fill among the draw commands.
    void OnGUI(DrawList& out) override { out.fillScreen(kVeil); }
};
}  // namespace

TEST_F(AdCardTest, TheCardIsDrawnOverTheFadersVeil) {
    a.w->createObject("Fader")->addComponent<Veil>();
    auto ad = shown(false);
    DrawList list;
    a.w->buildDrawList(list);
    const auto& cmds = list.commands();
    auto veil = std::find_if(cmds.begin(), cmds.end(), [](const DrawCommand& c) { return c.color == kVeil; });
    ASSERT_NE(veil, cmds.end());
    // Commands are listed in drawing order and the search starts at the veil, so a countdown text
    // drawn beneath it would not be found.
    auto countdown = std::find_if(veil, cmds.end(), [](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Text && c.text.find("The ad ends in") != std::string::npos;
    });
    EXPECT_NE(countdown, cmds.end()) << "the card's countdown must come after the veil";
}

TEST_F(AdCardTest, AShowWhileTheCardIsUpFails) {
    auto first = shown(false);
    auto second = a.net->createInterstitial("unit");
    Heard other;
    second->setEvents(other.listeners());
    // The second ad loads normally while the card is up. Only its show is refused, which its own
    // Heard keeps apart from the first ad's events.
    second->load();
    a.pump(1);
    second->show();
    a.pump(1);
    EXPECT_EQ(other.all(), (Events{"loaded", "failedToShow: Another full-screen ad is being shown"}));
}

TEST(AdCardAutoClose, TheCardClosesItselfWhenSetTo) {
    AdNetworkConfig config;
    config.countdownSeconds = 1;
    config.autoCloseSeconds = 2;
    AdTestWorld a(config);
    Heard heard;
    auto ad = a.net->createRewarded("unit");
    ad->setEvents(heard.listeners());
    ad->load();
    a.pump(1);
    ad->show();
    // At 1.8 s the reward is due but the closing at 2 s is not, and 0.4 s more passes it. No tap
    // is made, so the closed event comes from the timer.
    a.pumpSeconds(1.8);
    EXPECT_TRUE(a.cardShowing());
    a.pumpSeconds(0.4);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "reward", "closed"}));
}

// ---------------------------------------------------------------- banners

TEST(AdBannerViews, ABannerAppearsAtTheBottomOnceLoadedAndFollowsShowAndHide) {
    AdNetworkConfig config;
    // The delay leaves a stretch in which the strip exists but has no view for either banner.
    config.banner.latency = 0.5;
    AdTestWorld a(config);
    Heard heard;
    auto standard = a.net->createBanner("unit", BannerSize::Standard);
    auto rect = a.net->createBanner("unit", BannerSize::MediumRectangle);
    standard->setEvents(heard.listeners());
    standard->load();
    rect->load();
    a.pump(2);
    GameObject* strip = a.w->findRoot("AdBanners");
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->findChild("StandardBanner")) << "nothing to show before the ad has loaded";

    a.pumpSeconds(0.6);
    GameObject* view = strip->findChild("StandardBanner");
    GameObject* rectView = strip->findChild("RectangleBanner");
    ASSERT_TRUE(view && rectView);
    EXPECT_TRUE(view->activeInHierarchy()) << "a banner shows itself from its creation on";
    EXPECT_EQ(view->size(), (Vec2{640, 100}));
    EXPECT_FLOAT_EQ(view->position().y, -568);
    EXPECT_EQ(rectView->size(), (Vec2{600, 500}));
    EXPECT_FLOAT_EQ(rectView->position().y, -568);

    standard->hide();
    a.pump(1);
    // Hiding deactivates the view and keeps the object, which is why the same pointer can be used
    // again after show().
    EXPECT_FALSE(view->activeInHierarchy());
    standard->show();
    a.pump(1);
    EXPECT_TRUE(view->activeInHierarchy());

    rect->hide();  // it covers the standard banner
    a.pump(1);
    a.tap(*view);
    a.pump(1);
    // The list is complete, so it also shows that hide() and show() raise no events for a banner.
    EXPECT_EQ(heard.all(), (Events{"loaded", "opening", "closed"})) << "a tap visits the advertiser and comes back";

    standard->destroy();
    a.pump(2);
    // Looked up by name again, since the old view pointer must not be used once the banner is
    // destroyed. The other banner has to survive this.
    EXPECT_FALSE(strip->findChild("StandardBanner"));
    EXPECT_TRUE(strip->findChild("RectangleBanner"));
}
