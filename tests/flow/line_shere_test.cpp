// The follow window: a tap opens the account page, its close button hides it and brings the
// rectangle banner back only in the game scene.
#include "flow/line_shere.h"

#include <gtest/gtest.h>

#include "ads/ad_banner.h"
#include "ads/ad_test_world.h"
#include "data/singleton.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/ui/button.h"

using testing_support::AdTestWorld;

namespace {

// Tests LineShere on a small window with a close button, in a world with simulated ads. The
// fixture puts the page address into the settings and hands the same settings to the system
// services, which record the requests made to them. closeIn loads the window in a named scene,
// lets the banner object start and clicks the close button; the tests then look at the window and
// the rectangle banner.
constexpr const char* kWindow = R"({"objects":[{"name":"LineWindow","components":[{"type":"Button"},
    {"type":"LineShere"}],"children":[{"name":"Close","components":[{"type":"Button"}]}]}]})";

struct LineShereTest : ::testing::Test {
    AdTestWorld a;
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();

    void SetUp() override {
        settings->set("LINE_URL", "https://messenger.example/villa");
        a.w->services().settings = settings;
        a.w->services().system = engine::makeSystemServices(true, settings);
    }
    // A missing strip or view counts as not visible, so a false result does not prove that a
    // banner exists and is hidden.
    bool rectangleVisible() {
        engine::GameObject* strip = a.w->findRoot("AdBanners");
        engine::GameObject* view = strip ? strip->findChild("RectangleBanner") : nullptr;
        return view && view->activeInHierarchy();
    }
    engine::GameObject* window = nullptr;
    void closeIn(const char* scene) {
        a.w.load(scene, kWindow);
        window = a.w->findRoot("LineWindow");
        // The scene holds no banner object, so it is brought up here and given a few frames before
        // the click.
        Singleton<AdBanner>::Instance(*a.w);
        a.pump(3);
        window->findChild("Close")->getComponent<engine::Button>()->click();
        a.pump(2);
    }
};

TEST_F(LineShereTest, CloseInTheGameSceneBringsTheRectangleBannerBack) {
    closeIn("Game");
    // The window is switched off, not destroyed, so the pointer kept by closeIn can still be read.
    EXPECT_FALSE(window->activeSelf());
    EXPECT_TRUE(rectangleVisible());
}

TEST_F(LineShereTest, CloseElsewhereLeavesTheBannerHidden) {
    closeIn("TitleScene");
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(rectangleVisible());
}

TEST_F(LineShereTest, ATapOnTheWindowOpensTheAccountPage) {
    a.w.load("Game", kWindow);
    a.w->findPath("LineWindow")->getComponent<engine::Button>()->click();
    const auto& requests = a.w->services().system->requests();
    // Exactly one request: a click that opened the page twice would fail here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "https://messenger.example/villa");
}

}  // namespace
