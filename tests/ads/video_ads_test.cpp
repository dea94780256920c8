// The video ad service: the retry policy, the reward and close ordering, reloading after use,
// and listeners on the main loop.
#include <gtest/gtest.h>

#include <functional>

#include <thread>

#include "ads/ad_test_world.h"
#include "ads/video_ads.h"
#include "data/singleton.h"

using namespace engine;
using testing_support::AdTestWorld;
using RESULT = VideoAds::REWARD_RESULT;
using INTER = VideoAds::INTERSTITIAL_RESULT;

namespace {

AdNetworkConfig twoSecondAds() {
    AdNetworkConfig c;
    c.countdownSeconds = 2;
    return c;
}

struct VideoAdsTest : ::testing::Test {
    // The network's configuration is fixed when the world is built, so derived fixtures hand
    // theirs in here instead of changing it later.
    explicit VideoAdsTest(AdNetworkConfig config = twoSecondAds()) : a(config) {}

    AdTestWorld a;
    VideoAds* v = nullptr;
    std::vector<RESULT> rewards;
    std::vector<INTER> inters;
    std::vector<std::thread::id> listenerThreads;

    void SetUp() override {
        // The listeners are added before the first pump, so no result can pass unseen. The three
        // pumps then let the first loads finish, where the configuration has no delay.
        v = Singleton<VideoAds>::Instance(*a.w);
        v->onRewardHandler.add("test", [this](VideoAds*, RESULT r) {
            rewards.push_back(r);
            listenerThreads.push_back(std::this_thread::get_id());
        });
        v->onInterstitialHandler.add("test", [this](VideoAds*, INTER r) {
            inters.push_back(r);
            listenerThreads.push_back(std::this_thread::get_id());
        });
        a.pump(3);
    }
    // Results must reach listeners on the thread that runs the test. Each call notes its thread,
    // and checking here covers all tests of the fixture without repeating it in them.
    void TearDown() override {
        for (auto id : listenerThreads) EXPECT_EQ(id, std::this_thread::get_id()) << "a listener ran off the main loop";
    }
    // Needs a card on screen. The pumps after the tap let the close reach the listeners and the
    // next ad load. A failed assertion leaves only this helper.
    void closeCard() {
        ASSERT_TRUE(a.cardShowing());
        a.tap(*a.closeButton());
        a.pump(3);
    }
};

}  // namespace

TEST_F(VideoAdsTest, ARewardWatchedToTheEndThenClosedReportsOneSuccess) {
    ASSERT_TRUE(v->isAvailable_Reward());
    VideoAds::RewardShow(*a.w);
    a.pump(3);
    EXPECT_EQ(v->isRewardStat, VideoAds::REWARD_PLAY_STAT::PLAYING);
    // This passes the two-second countdown, so the reward is earned and logged. Listeners still
    // hear nothing, because a success needs both the reward and the close.
    a.pumpSeconds(2.2);
    EXPECT_TRUE(a.w.logged("リワード報酬付与します。"));
    EXPECT_TRUE(rewards.empty()) << "nothing is reported before the close";
    closeCard();
    EXPECT_EQ(rewards, std::vector<RESULT>{RESULT::SUCESS});
    EXPECT_EQ(v->isRewardStat, VideoAds::REWARD_PLAY_STAT::STOP);
    EXPECT_TRUE(v->isAvailable_Reward()) << "a fresh rewarded ad was loaded";
}

// The handlers are called by hand to force both orders, as the network's own card gives the reward
// before the close. The first call alone must report nothing, and the second completes the pair.
TEST_F(VideoAdsTest, RewardAndCloseInEitherOrderReportOneSuccess) {
    const auto reward = [this] { v->HandleUserEarnedReward(); };
    const auto close = [this] { v->HandleRewardedAdClosed(); };
    const std::pair<std::function<void()>, std::function<void()>> orders[] = {{reward, close}, {close, reward}};
    for (const auto& [first, second] : orders) {
        rewards.clear();
        VideoAds::RewardShow(*a.w);
        a.pump(2);
        first();
        a.pump(2);
        EXPECT_TRUE(rewards.empty());
        second();
        a.pump(2);
        EXPECT_EQ(rewards, std::vector<RESULT>{RESULT::SUCESS});
        const RewardState s = v->rewardState();
        EXPECT_FALSE(s.reward || s.close || s.failed) << "the flags are cleared after the success";
        a.tap(*a.closeButton());  // the network's own close, after the handlers were driven by hand
        // The network's close can leave its flag set after the pair was already reported. The next
        // RewardShow clears the flags, so the second order is not affected.
        a.pump(3);
        rewards.clear();
    }
}

TEST_F(VideoAdsTest, ARewardClosedEarlyReportsNothingAndTheNextShowStartsClean) {
    VideoAds::RewardShow(*a.w);
    a.pump(3);
    a.pumpSeconds(0.5);
    closeCard();
    // Waits well past the two seconds, to show that an ad closed at 0.5 seconds does not earn its
    // reward late.
    a.pumpSeconds(3);
    EXPECT_TRUE(rewards.empty());
    // The close stays noted without a reward to match it. If the next showing kept it, earning the
    // reward would report a success before that ad was closed.
    EXPECT_TRUE(v->rewardState().close);

    ASSERT_TRUE(v->isAvailable_Reward());
    VideoAds::RewardShow(*a.w);
    // Read before any pump, so the flags must have been cleared within RewardShow itself.
    const RewardState s = v->rewardState();
    EXPECT_FALSE(s.reward || s.close || s.failed);
    a.pumpSeconds(2.5);
    EXPECT_TRUE(rewards.empty()) << "the earlier close must not count for this showing";
    closeCard();
    EXPECT_EQ(rewards, std::vector<RESULT>{RESULT::SUCESS});
}

struct VideoAdsShowFailureTest : VideoAdsTest {
    // Loads still succeed under this configuration and only showing fails. It is static because it
    // runs for the base constructor's argument, before the fixture exists.
    static AdNetworkConfig failingShows() {
        AdNetworkConfig c;
        c.rewarded.showFailure = 1;
        c.interstitial.showFailure = 1;
        return c;
    }
    VideoAdsShowFailureTest() : VideoAdsTest(failingShows()) {}
};

TEST_F(VideoAdsShowFailureTest, AFailedShowReportsFailedAndLoadsAFreshAd) {
    // Kept only to compare addresses and not to be followed, since the failed show replaces the
    // ad.
    RewardedAd* before = v->rewardedAd.get();
    VideoAds::RewardShow(*a.w);
    a.pump(3);
    EXPECT_EQ(rewards, std::vector<RESULT>{RESULT::FAILED});
    EXPECT_TRUE(a.w.logged("リワード広告の表示に失敗しました。=== The ad could not be shown"));
    EXPECT_NE(v->rewardedAd.get(), before);
    EXPECT_TRUE(v->isAvailable_Reward());
    EXPECT_FALSE(a.cardShowing());

    VideoAds::InterstitialShow(*a.w);
    a.pump(3);
    EXPECT_EQ(inters, std::vector<INTER>{INTER::FAILED});
    EXPECT_TRUE(v->isAvailable_Interstitial()) << "a fresh interstitial replaces the one the failed show used up";
}

struct VideoAdsSlowLoadTest : VideoAdsTest {
    // A one-second load outlasts the pumps in SetUp, so the test can look at the time when no
    // interstitial is ready.
    static AdNetworkConfig slowInterstitials() {
        AdNetworkConfig c;
        c.interstitial.latency = 1;
        return c;
    }
    VideoAdsSlowLoadTest() : VideoAdsTest(slowInterstitials()) {}
};

TEST_F(VideoAdsSlowLoadTest, AfterAnInterstitialClosesNoneIsAvailableUntilTheFreshLoadCompletes) {
    a.pumpSeconds(1.2);
    ASSERT_TRUE(v->isAvailable_Interstitial());
    VideoAds::InterstitialShow(*a.w);
    a.pumpSeconds(1.2);
    closeCard();
    EXPECT_EQ(inters, std::vector<INTER>{INTER::CLOSE});
    EXPECT_FALSE(v->isAvailable_Interstitial());
    // After 0.7 seconds the one-second load is still under way. The further 0.5 seconds bring it
    // to about 1.2, past the end.
    a.pumpSeconds(0.7);
    EXPECT_FALSE(v->isAvailable_Interstitial());
    a.pumpSeconds(0.5);
    EXPECT_TRUE(v->isAvailable_Interstitial());
    EXPECT_EQ(v->interretrycnt, 0);
}

// ---------------------------------------------------------------- the retry policy

namespace {

struct RetryCase {
    const char* kind;
    bool rewarded;
    const char* failure;   // logged once per failed load
    const char* retrying;  // followed by the count and "回目"
    const char* stopping;
    const char* resuming;
};

const RetryCase kRetryCases[] = {
    {"rewarded", true, "リワード広告の読み込みに失敗しました。",
     "リワード広告の読み込みに失敗しているのでリトライ === 回数",
     "リワード広告の読み込み　リトライが5回を超えたので読み込み停止します。",
     "リワード 読み込み停止から10秒経過したので再度リクエストします。"},
    {"interstitial", false, "広告の読み込みに失敗すると呼び出されます ",
     "インタースティシャル広告の読み込みに失敗しているのでリトライ === 回数",
     "インタースティシャル広告の読み込み　リトライが5回を超えたので読み込み停止します。",
     "インタースティシャル読み込み停止から10秒経過したので再度リクエストします。"},
};

// Builds on the bare world and not on VideoAdsTest, whose SetUp would already pump through some of
// the failures counted here.
struct VideoAdsRetryTest : ::testing::TestWithParam<RetryCase> {
    static AdNetworkConfig failing() {
        AdNetworkConfig c;
        c.rewarded.loadFailure = 1;
        c.interstitial.loadFailure = 1;
        return c;
    }
    AdTestWorld a{failing()};
};

}  // namespace

TEST_P(VideoAdsRetryTest, FiveImmediateReloadsThenATenSecondPauseThenTheCycleAgain) {
    const RetryCase& c = GetParam();
    VideoAds* v = Singleton<VideoAds>::Instance(*a.w);
    auto count = [&] { return c.rewarded ? v->retrycnt.load() : v->interretrycnt.load(); };
    a.pumpSeconds(0.5);
    // The counts below fit together: each of the six failures logs one retry line, numbered 0 to
    // 5. The one numbered 5 does not load again but logs the stop, so there are five reloads and
    // the count stays at 5.
    EXPECT_EQ(a.w.count(c.failure), 6) << "the first load and five reloads";
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(a.w.count(c.retrying + std::to_string(n) + "回目"), 1) << n;
    EXPECT_EQ(a.w.count(c.retrying + std::string("6回目")), 0);
    EXPECT_EQ(a.w.count(c.stopping), 1);
    EXPECT_EQ(count(), 5);

    // The pause began within the first half second, so at 9.5 seconds it can't be over. One more
    // second gives 10.5, past its end wherever it began.
    a.pumpSeconds(9);
    EXPECT_EQ(a.w.count(c.failure), 6) << "no load during the pause";
    EXPECT_EQ(a.w.count(c.resuming), 0);

    a.pumpSeconds(1);
    EXPECT_EQ(a.w.count(c.resuming), 1);
    // After the pause: a retry at count 0, a reload that fails, and the next retry sees count 1.
    const auto& log = a.w.entries();
    // Each search starts where the one before matched, so the order is checked and not just the
    // presence. A miss gives the end of the log and the later searches then give it too, which is
    // why a single assertion on the last one is enough.
    auto at = [&](auto from, const std::string& part) {
        return std::find_if(from, log.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; });
    };
    auto resumed = at(log.begin(), c.resuming);
    auto retry0 = at(resumed, c.retrying + std::string("0回目"));
    auto reload = at(retry0, c.failure);
    // Looks for the next retry whatever its number, so that the last check shows the number when
    // it is wrong.
    auto retry1 = at(reload, c.retrying);
    ASSERT_NE(retry1, log.end());
    EXPECT_NE(retry1->find(c.retrying + std::string("1回目")), std::string::npos) << *retry1;
}

INSTANTIATE_TEST_SUITE_P(Kinds, VideoAdsRetryTest, ::testing::ValuesIn(kRetryCases),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(VideoAdsRetry, ASuccessfulLoadResetsTheCount) {
    AdTestWorld a;
    VideoAds* v = Singleton<VideoAds>::Instance(*a.w);
    a.pump(2);
    // Set by hand to 4, just under the limit of 5, so the 0 afterwards can only come from a reset.
    v->retrycnt = 4;
    v->VideoRewardInit();
    a.pump(2);
    EXPECT_EQ(v->retrycnt, 0);

    v->interretrycnt = 4;
    // This count is checked while the ad is still up: no close is tapped, so the reset belongs to
    // the opening.
    VideoAds::InterstitialShow(*a.w);
    a.pump(3);
    EXPECT_EQ(v->interretrycnt, 0) << "an interstitial that opens resets its count";
}
