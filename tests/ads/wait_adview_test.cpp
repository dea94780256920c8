// The waiting overlay: it shows one interstitial two seconds after it was started and hides.
#include <gtest/gtest.h>

#include "ads/ad_test_world.h"
#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/singleton.h"

using namespace engine;
using testing_support::AdTestWorld;

namespace {

// The overlay is switched off before the component is added, so it begins hidden as it would in a
// scene. VideoAds is created first, which lets an interstitial load during the pumps.
struct WaitAdviewTest : ::testing::Test {
    explicit WaitAdviewTest(AdNetworkConfig config = {}) : a(config) {}

    void SetUp() override {
        Singleton<VideoAds>::Instance(*a.w);
        GameObject* ui = a.w->createObject("UI");
        overlay = a.w->createObject("WaitAdview", ui);
        overlay->setActive(false);
        view = overlay->addComponent<WaitAdview>();
        a.pump(2);
    }
    // What a caller does: show the overlay, then start it.
    void start() {
        overlay->setActive(true);
        view->StartPauseAds();
    }

    AdTestWorld a;
    GameObject* overlay = nullptr;
    WaitAdview* view = nullptr;
};

}  // namespace

TEST_F(WaitAdviewTest, StartedTwiceWithinTwoSecondsItShowsOneInterstitial) {
    start();
    a.pumpSeconds(1);
    // The second start must not restart the wait. The checks fall at 1.8 and 2.1 seconds after the
    // first start, so the card has to come at 2 and not at 3.
    start();
    a.pumpSeconds(0.8);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_TRUE(overlay->activeSelf());
    a.pumpSeconds(0.3);
    EXPECT_TRUE(a.cardShowing());
    EXPECT_FALSE(overlay->activeSelf()) << "the overlay hides as it shows the interstitial";
    EXPECT_TRUE(a.w.logged("WaitAdviewWaitAdview === True"));
    // Runs to about 5 seconds, well past the point where the second start would have shown its own
    // ad, and the count is still 1.
    a.pumpSeconds(3);
    EXPECT_EQ(a.w.count("インタースティシャル動画再生します"), 1);

    a.tap(*a.closeButton());
    a.pump(3);
    EXPECT_TRUE(a.w.logged("INTERSTITIAL_RESULT === CLOSE"));
    EXPECT_TRUE(a.w.logged("Interstitial動画再生 Close。"));
    // A listener left behind would also react to interstitials shown by others.
    EXPECT_FALSE(Singleton<VideoAds>::Instance(*a.w)->onInterstitialHandler.contains("WaitAdview.InterstitialHandler"))
        << "the overlay unsubscribes on its first result";
}

struct WaitAdviewFailureTest : WaitAdviewTest {
    static AdNetworkConfig failingShows() {
        AdNetworkConfig c;
        c.interstitial.showFailure = 1;
        return c;
    }
    WaitAdviewFailureTest() : WaitAdviewTest(failingShows()) {}
};

TEST_F(WaitAdviewFailureTest, AFailedShowIsLoggedAndTheOverlayStaysHidden) {
    start();
    // Just past the two-second wait. The overlay hides when it asks for the ad, so a failed show
    // has nothing to bring back.
    a.pumpSeconds(2.2);
    EXPECT_TRUE(a.w.logged("INTERSTITIAL_RESULT === FAILED"));
    EXPECT_TRUE(a.w.logged("Interstitial動画再生できません。"));
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(a.cardShowing());
}
