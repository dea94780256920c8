// The banner service: hidden after creation, shows suppressed by APPLY_CHECK, load results.
#include <gtest/gtest.h>

#include <thread>

#include "ads/ad_banner.h"
#include "ads/ad_test_world.h"
#include "data/main_controller.h"
#include "data/singleton.h"

using namespace engine;
using testing_support::AdTestWorld;

namespace {

// Each test gets its own AdTestWorld, so banners, log and APPLY_CHECK start afresh.
struct AdBannerTest : ::testing::Test {
    explicit AdBannerTest(AdNetworkConfig config = {}) : a(config) {}
    AdTestWorld a;

    // Gives null while the "AdBanners" root does not exist, which visible() reports as hidden.
    GameObject* view(const char* name) {
        GameObject* strip = a.w->findRoot("AdBanners");
        return strip ? strip->findChild(name) : nullptr;
    }
    bool visible(const char* name) {
        GameObject* v = view(name);
        return v && v->activeInHierarchy();
    }
};

}  // namespace

// Waits for both loads to succeed before checking visibility, so "hidden" cannot simply mean "not
// loaded yet". After that each banner is shown and hidden apart from the other.
TEST_F(AdBannerTest, BothBannersAreHiddenRightAfterCreationEvenWhenTheyLoad) {
    AdBanner* b = Singleton<AdBanner>::Instance(*a.w);
    a.pump(3);
    EXPECT_EQ(b->isBannerComplete, BANNER_RESULT::SUCESS);
    EXPECT_EQ(b->isRectBannerComplete, RECT_BANNER_RESULT::SUCESS);
    EXPECT_TRUE(a.w.logged("OnAdLoaded  イベントは、広告の読み込みが完了すると実行されます。"));
    EXPECT_TRUE(a.w.logged("OnAdLoaded RECT イベントは、広告の読み込みが完了すると実行されます。"));
    EXPECT_FALSE(visible("StandardBanner"));
    EXPECT_FALSE(visible("RectangleBanner"));

    b->BannerShow();
    a.pump(2);
    EXPECT_TRUE(visible("StandardBanner"));
    EXPECT_FALSE(visible("RectangleBanner"));
    b->RectBannerShow();
    b->BannerHide();
    a.pump(2);
    EXPECT_FALSE(visible("StandardBanner"));
    EXPECT_TRUE(visible("RectangleBanner"));
}

TEST_F(AdBannerTest, ApplyCheckTurnsShowsIntoLogEntriesAndHidingStillWorks) {
    AdBanner* b = Singleton<AdBanner>::Instance(*a.w);
    a.pump(3);
    b->RectBannerShow();
    a.pump(2);
    ASSERT_TRUE(visible("RectangleBanner"));

    // The rectangle is already on screen when the switch goes on. That separates the two rules: a
    // show is turned into a log entry, while RectBannerHide still takes the banner away.
    MainController::setAPPLY_CHECK(*a.w, true);
    // Empties the log so that the entries expected below can come only from the calls made with
    // the switch on.
    a.w.clearLog();
    b->BannerShow();
    b->RectBannerHide();
    a.pump(2);
    EXPECT_TRUE(a.w.logged("バナー表示"));
    EXPECT_FALSE(visible("StandardBanner"));
    EXPECT_FALSE(visible("RectangleBanner"));
    b->RectBannerShow();
    a.pump(2);
    EXPECT_TRUE(a.w.logged("レクタングルバナー表示"));
    EXPECT_FALSE(visible("RectangleBanner"));
}

// Sets the banner's fill to 0, which makes both formats fail and ends the logged message with "No
// fill".
struct AdBannerFailureTest : AdBannerTest {
    static AdNetworkConfig unfilled() {
        AdNetworkConfig c;
        c.banner.fill = 0;
        return c;
    }
    AdBannerFailureTest() : AdBannerTest(unfilled()) {}
};

TEST_F(AdBannerFailureTest, AFailedLoadIsLoggedStoredAndRaisedOnTheMainLoop) {
    // Keeps the thread beside each result, because the handler must run on the thread that pumps
    // the world. The size check further down comes before heard[0] is read and also shows that the
    // rectangle's failure raises nothing on this handler.
    std::vector<std::pair<BANNER_RESULT, std::thread::id>> heard;
    AdBanner* b = Singleton<AdBanner>::Instance(*a.w);
    b->onBannerHandler.add("test", [&](AdBanner* sender, BANNER_RESULT r) {
        EXPECT_EQ(sender, b);
        heard.emplace_back(r, std::this_thread::get_id());
    });
    a.pump(3);
    EXPECT_EQ(b->isBannerComplete, BANNER_RESULT::FAILED);
    EXPECT_EQ(b->isRectBannerComplete, RECT_BANNER_RESULT::FAILED);
    EXPECT_TRUE(
        a.w.logged("OnAdFailedToLoad  イベントは、広告の読み込みに失敗すると呼び出されます。Message "
                   "パラメータは、発生した障害のタイプを示します。No fill"));
    EXPECT_TRUE(a.w.logged("OnAdFailedToLoad RECT  イベントは"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, BANNER_RESULT::FAILED);
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());

    // Showing after a failure must do no harm: the call is made and the banner stays hidden.
    b->BannerShow();
    a.pump(2);
    EXPECT_FALSE(visible("StandardBanner")) << "a banner that did not load shows nothing";
}
