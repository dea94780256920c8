// When the game next needs a frame: at once while anything moves or waits to run, after the
// time left on the earliest timed wait, and never while only input or posted work could change
// anything, so that the frame loop may sleep until then.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ad_test_world.h"
#include "flow/toast.h"
#include "platform/ad_card.h"
#include "platform/ad_network.h"
#include "platform/frame_loop.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct NextDueTest : ::testing::Test {
    TestWorld w;
    GameObject* piece = nullptr;

    void SetUp() override {
        piece = w->createObject("piece");
        settle();
    }
    // Frames as the loop runs them, each drawn if anything changed.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            w.frames(1);
            w->takeDrawingChanged();
        }
    }
    void settle() { frames(3); }
};

// Owns routines; has no Update of its own.
struct Owner : Component {};

struct EveryFrame : Component {
    void Update() override { ++updates; }
    int updates = 0;
};

// A component with a timer of its own, counted in game time as the game's are.
struct Timer : Component {
    void Update() override { left -= world().deltaTime(); }
    double updateDueIn() const override { return left > 0 ? world().realSecondsFor(left) : kNeverDue; }
    double left = 2.0;
};

TEST_F(NextDueTest, AnIdleSceneIsNeverDueAndAChangeIsDueAtOnceAndOnTheFrameAfter) {
    EXPECT_EQ(w->nextDueIn(), kNeverDue);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"posted work", [&] { w->post([] {}); }},
        {"a tap",
         [&] {
             w->pointerDown({0, 0});
         }},
        {"an object made", [&] { w->createObject("made"); }},
        {"a scene asked for", [&] { w->loadScene("Nowhere"); }},
        {"something drawn changed", [&] { w->drawingChanged(); }},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(w->nextDueIn(), 0) << c.what;
        frames(1);
        EXPECT_EQ(w->nextDueIn(), 0) << c.what << ": the frame after is due too";
        frames(1);
        EXPECT_EQ(w->nextDueIn(), kNeverDue) << c.what << ": then nothing";
    }
}

TEST_F(NextDueTest, AnUpdateOfItsOwnIsDueEveryFrameUnlessItSaysOtherwise) {
    auto* every = piece->addComponent<EveryFrame>();
    settle();
    EXPECT_EQ(w->nextDueIn(), 0);
    every->setEnabled(false);
    settle();
    EXPECT_EQ(w->nextDueIn(), kNeverDue) << "a switched-off component is not asked";

    auto* timer = piece->addComponent<Timer>();
    frames(2);  // started, and the frame after
    EXPECT_NEAR(w->nextDueIn(), 2.0 - 2.0 / 60, 1e-9);
    w->setTimeScale(0.5);
    EXPECT_NEAR(w->nextDueIn(), 2 * (2.0 - 2.0 / 60), 1e-9) << "game time at half speed";
    w->setTimeScale(0);
    EXPECT_EQ(w->nextDueIn(), kNeverDue) << "game time standing still";
    w->setTimeScale(1);
    timer->left = 0;
    EXPECT_EQ(w->nextDueIn(), kNeverDue);
}

TEST_F(NextDueTest, ARoutineIsDueWhenItsWaitMayBeOver) {
    struct Case {
        const char* what;
        std::function<RoutineAwaiter()> wait;
        double due;  // seconds from the frame the routine started on
    };
    const Case cases[] = {
        {"the next frame", [] { return nextFrame(); }, 0},
        {"a condition, asked every frame", [] { return waitUntil([] { return false; }); }, 0},
        {"seconds or a condition", [] { return waitSecondsOrUntil(5, [] { return false; }); }, 0},
        {"game seconds", [] { return waitSeconds(1.5); }, 1.5},
        {"real seconds", [] { return waitRealSeconds(0.75); }, 0.75},
    };
    for (const Case& c : cases) {
        auto* owner = w->createObject(c.what)->addComponent<Owner>();
        settle();
        owner->startRoutine([](std::function<RoutineAwaiter()> wait) -> Routine {
            for (;;) co_await wait();
        }(c.wait));
        frames(2);
        const double ran = 2.0 / 60;
        EXPECT_NEAR(w->nextDueIn(), c.due > 0 ? c.due - ran : 0, 1e-9) << c.what;
        w->destroy(owner->gameObject());
        settle();
        EXPECT_EQ(w->nextDueIn(), kNeverDue) << c.what << ": a routine gone with its owner";
    }
}

TEST_F(NextDueTest, AGameTimeWaitFollowsTheTimeScaleAndARealOneDoesNot) {
    auto* owner = piece->addComponent<Owner>();
    owner->startRoutine([]() -> Routine { co_await waitSeconds(1.0); }());
    frames(2);
    const double left = 1.0 - 2.0 / 60;
    w->setTimeScale(2);
    EXPECT_NEAR(w->nextDueIn(), left / 2, 1e-9);
    w->setTimeScale(0);
    EXPECT_EQ(w->nextDueIn(), kNeverDue);
    w->setTimeScale(1);
    owner->startRoutine([]() -> Routine { co_await waitRealSeconds(0.25); }());
    frames(2);
    w->setTimeScale(0);
    EXPECT_NEAR(w->nextDueIn(), 0.25 - 2.0 / 60, 1e-9) << "real time runs at any scale";
}

TEST_F(NextDueTest, ATweenIsDueEveryFrameItMovesAndAfterItsDelayBefore) {
    w->tweens().moveLocalX(piece, 100, 0.25)->delay(1.0);
    frames(2);
    EXPECT_NEAR(w->nextDueIn(), 1.0 - 2.0 / 60, 1e-9) << "waiting out its delay";
    w.seconds(1.05);
    EXPECT_EQ(w->nextDueIn(), 0) << "moving";
    w.seconds(0.5);
    settle();
    EXPECT_EQ(w->nextDueIn(), kNeverDue) << "arrived";
}

// A timer nobody watches: sleeping until the due time and stepping by the time slept ends it
// when it should, not a frame's cap later.
TEST_F(NextDueTest, SleepingUntilTheDueTimeKeepsGameTimeTrue) {
    bool rang = false;
    piece->addComponent<Owner>()->startRoutine([](bool& rang) -> Routine {
        co_await waitSeconds(30);
        rang = true;
    }(rang));
    frames(2);
    const double started = w->time();
    const double planned = w->nextDueIn();
    ASSERT_NEAR(planned, 30 - 2.0 / 60, 1e-9);
    w->frame(frameStep(planned, planned), planned);
    w->frame(frameStep(kFrameInterval, kFrameInterval), kFrameInterval);
    EXPECT_TRUE(rang);
    EXPECT_NEAR(w->time() - started, planned + kFrameInterval, 1e-9);
    EXPECT_EQ(frameStep(5.0, kFrameInterval), kFrameInterval + kLongestFrameStep) << "a stall is capped";
    EXPECT_EQ(frameStep(600.0, kNeverDue), 600.0) << "asleep until input";
}

TEST_F(NextDueTest, PostedWorkWakesTheLoopFromAnyThread) {
    int wakes = 0;
    w->setPostWakeUp([&] { ++wakes; });
    w->post([] {});
    w->poster()([] {});
    EXPECT_EQ(wakes, 2);
    w->setPostWakeUp(nullptr);
    w->post([] {});
    EXPECT_EQ(wakes, 2);
}

// The game's own timers: a toast until it goes, the ad card at each second of its countdown,
// the ads' results when their latency runs out.
TEST_F(NextDueTest, TheGamesOwnTimersAreDueWhenTheyChangeWhatIsShown) {
    const double toastAt = w->realTime();
    Toast::Show(*w, "Saved");
    frames(2);
    EXPECT_NEAR(w->nextDueIn(), Toast::SHOW_SECONDS - (w->realTime() - toastAt), 1e-6);
    w.seconds(Toast::SHOW_SECONDS);
    settle();
    EXPECT_EQ(w->nextDueIn(), kNeverDue);

    AdCard* card = AdCard::create(*w);
    AdCardRequest r;
    r.countdownSeconds = 2.5;
    r.closeDelay = 1.2;
    r.autoCloseSeconds = 4;
    const double shownAt = w->realTime();
    card->present(r);
    struct Step {
        double after;  // seconds since the card came, about
        double next;   // when it next looks different: the countdown at 2, 1 and 0 seconds
                       // left, the close button, the automatic close
    };
    const Step steps[] = {{0.1, 0.5}, {0.6, 1.2}, {1.3, 1.5}, {1.7, 2.5}, {2.6, 4}};
    for (const Step& s : steps) {
        w.seconds(s.after - (w->realTime() - shownAt));
        frames(1);
        const double since = w->realTime() - shownAt;
        EXPECT_NEAR(w->nextDueIn(), s.next - since, 1e-6) << "at " << since << " s";
    }
    w.seconds(1.5);
    settle();
    EXPECT_FALSE(card->showing());
    EXPECT_EQ(w->nextDueIn(), kNeverDue);
}

TEST(NextDue, TheAdsStageIsDueWhenANetworkResultIsAndNeverOtherwise) {
    AdNetworkConfig config;
    config.interstitial.latency = 0.8;
    testing_support::AdTestWorld a(config);
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            a.pump();
            a.w->takeDrawingChanged();
        }
    };
    settle();
    EXPECT_EQ(a.w->nextDueIn(), kNeverDue);
    auto ad = a.net->createInterstitial("unit");
    const double loadedAt = a.w->realTime();
    ad->load();
    settle();
    EXPECT_NEAR(a.w->nextDueIn(), 0.8 - (a.w->realTime() - loadedAt), 1e-6);
    a.pumpSeconds(1);
    EXPECT_TRUE(ad->isLoaded());
    settle();
    EXPECT_EQ(a.w->nextDueIn(), kNeverDue);
}

}  // namespace
