// The arrival interstitial with the real video service and the ad network stand-in: the
// overlay stays until the ad closes or fails, and brightens at once when none is in stock.
#include <gtest/gtest.h>

#include "ads/ad_banner.h"
#include "ads/ad_test_world.h"
#include "ads/video_ads.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"

using testing_support::AdTestWorld;

namespace {

constexpr const char* kEmpty = R"({"objects":[]})";

engine::AdNetworkConfig interstitials(double fill, double showFailure) {
    engine::AdNetworkConfig c;
    c.interstitial.fill = fill;
    c.interstitial.showFailure = showFailure;
    c.countdownSeconds = 2;
    return c;
}

struct FadeInterstitialTest : ::testing::Test {
    std::unique_ptr<AdTestWorld> a;
    FadeManager* fader = nullptr;

    void start(engine::AdNetworkConfig config) {
        a = std::make_unique<AdTestWorld>(config);
        a->w.scenes->files["Game"] = kEmpty;
        a->w.load("SampleScene", kEmpty);
        // Input must outlive the scene loads, or the ad's close button could not be tapped.
        auto* input = a->w->createObject("Input");
        input->addComponent<engine::EventSystem>();
        a->w->dontDestroyOnLoad(input);
        Singleton<VideoAds>::Instance(*a->w);
        a->pump(3);
        fader = Singleton<FadeManager>::Instance(*a->w);
        fader->LoadScene("Game", 0.5f);
        ASSERT_TRUE(fader->isInterstitial);
        for (int i = 0; i < 120 && a->w->activeSceneName() != "Game"; ++i) step();
        ASSERT_EQ(a->w->activeSceneName(), "Game");
    }
    // One frame, with whatever the network's thread was given delivered after it.
    void step() {
        a->w.frames(1);
        a->net->drain();
    }
    // Simulated seconds until the fader is idle, or -1.
    double secondsUntilIdle(double limit = 5) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (!fader->isFading) return i / 60.0;
            step();
        }
        return -1;
    }
};

TEST_F(FadeInterstitialTest, TheScreenStaysCoveredUntilTheAdCloses) {
    start(interstitials(1, 0));
    a->pump(3);
    ASSERT_TRUE(a->cardShowing());
    a->pumpSeconds(3);
    EXPECT_TRUE(fader->isFading) << "covered while the ad is up";
    EXPECT_GT(fader->fadeAlpha, 0.95f);
    EXPECT_TRUE(a->w->inputEnabled()) << "the card takes the taps while it shows";
    a->tap(*a->closeButton());
    a->pump(2);
    EXPECT_FALSE(a->w->inputEnabled()) << "and the brightening takes none";
    EXPECT_TRUE(a->w.logged("INTERSTITIAL_RESULT === CLOSE"));
    EXPECT_TRUE(a->w.logged("Interstitial動画再生 Close。"));
    EXPECT_NEAR(secondsUntilIdle(), 1.0, 0.1) << "then the usual one-second brightening";
    EXPECT_FALSE(fader->isInterstitial);
}

TEST_F(FadeInterstitialTest, AFailedShowBrightensTheScreen) {
    start(interstitials(1, 1));
    a->pump(3);
    EXPECT_TRUE(a->w.logged("INTERSTITIAL_RESULT === FAILED"));
    EXPECT_TRUE(a->w.logged("Interstitial動画再生できません。"));
    EXPECT_GT(secondsUntilIdle(), 0);
    EXPECT_FALSE(fader->isInterstitial);
}

TEST_F(FadeInterstitialTest, NoneInStockBrightensAtOnce) {
    start(interstitials(0, 0));
    EXPECT_TRUE(a->w.logged("インタースティシャル動画在庫なし"));
    EXPECT_FALSE(a->cardShowing());
    EXPECT_NEAR(secondsUntilIdle(), 1.0, 0.1);
}

TEST_F(FadeInterstitialTest, TheHandlerUnsubscribesItself) {
    start(interstitials(1, 0));
    a->pumpSeconds(1.5);
    ASSERT_TRUE(a->cardShowing());
    a->tap(*a->closeButton());
    ASSERT_GT(secondsUntilIdle(), 0);
    VideoAds* v = Singleton<VideoAds>::Instance(*a->w);
    EXPECT_FALSE(v->onInterstitialHandler.contains("FadeManager.InterstitialHandler"));
}

TEST(FadeBannerTest, TheBottomBannerIsHiddenWhenALoadBegins) {
    AdTestWorld a;
    a.w.scenes->files["Game"] = kEmpty;
    a.w.load("TitleScene", kEmpty);
    AdBanner* banner = Singleton<AdBanner>::Instance(*a.w);
    a.pump(3);
    banner->BannerShow();
    a.pump(2);
    auto visible = [&] {
        engine::GameObject* strip = a.w->findRoot("AdBanners");
        engine::GameObject* view = strip ? strip->findChild("StandardBanner") : nullptr;
        return view && view->activeInHierarchy();
    };
    ASSERT_TRUE(visible());
    Singleton<FadeManager>::Instance(*a.w)->LoadScene("Game", 1);
    a.pump(2);
    EXPECT_FALSE(visible()) << "hidden at the start of the fade, not after it";
}

}  // namespace
