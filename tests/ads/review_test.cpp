// The store review request, its desktop card, and the analytics starters.
#include "ads/review_manager.h"

#include <gtest/gtest.h>

#include "ads/my_fire_base.h"
#include "ads/my_game_analytics.h"
#include "ads/my_tenjin.h"
#include "data/singleton.h"
#include "flow/toast.h"
#include "platform/draw_list.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

constexpr const char* kEmpty = R"({"objects":[]})";

struct ReviewTest : ::testing::Test {
    TestWorld w;
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    std::vector<std::vector<std::string>> launched;

    void useSystem(bool headless) {
        w->services().settings = settings;
        w->services().system = std::make_shared<engine::SystemServices>(
            headless, settings, [this](const std::vector<std::string>& argv, std::string&) {
                launched.push_back(argv);
                return true;
            });
    }
    int reviewRequests() {
        int n = 0;
        for (auto& r : w->services().system->requests()) n += r.kind == "requestReview";
        return n;
    }
    std::vector<std::string> drawnTexts() {
        engine::DrawList list;
        w->buildDrawList(list);
        std::vector<std::string> out;
        for (auto& c : list.commands())
            if (c.kind == engine::DrawCommand::Kind::Text) out.push_back(c.text);
        return out;
    }
};

TEST_F(ReviewTest, EveryRequestStartsItsOwnFlow) {
    useSystem(true);
    w.load("Game", kEmpty);
    ReviewManager* r = ReviewManager::Instance();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gameObject()->name(), "ReviewManager");
    r->RequestReview();
    ReviewManager::Instance()->RequestReview();
    EXPECT_EQ(ReviewManager::Instance(), r);
    EXPECT_EQ(reviewRequests(), 2);
    EXPECT_TRUE(drawnTexts().empty()) << "headless: nothing is shown";
    w.load("EndingScene", kEmpty);
    EXPECT_EQ(ReviewManager::Instance(), r) << "it survives scene loads";
}

TEST_F(ReviewTest, TheOneInTheSceneIsTaken) {
    useSystem(true);
    w.load("Game", R"({"objects":[{"name":"Review","components":[{"type":"ReviewManager"}]}]})");
    EXPECT_EQ(ReviewManager::Instance()->gameObject()->name(), "Review");
}

TEST_F(ReviewTest, OnDesktopAShortCardThanksThePlayer) {
    useSystem(false);
    w.load("Game", kEmpty);
    ReviewManager::Instance()->RequestReview();
    w.frames(1);
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"Thanks for rating!"});
    w.seconds(1.5);
    EXPECT_FALSE(drawnTexts().empty());
    w.seconds(0.6);
    EXPECT_TRUE(drawnTexts().empty()) << "gone after two seconds";
    EXPECT_TRUE(launched.empty()) << "no program is started for a review";
}

TEST_F(ReviewTest, ADesktopShareShowsItsFirstLine) {
    useSystem(false);
    Toast::ServeSystemNotices(*w->services().system);
    w->services().system->share("Escape!\nURL = x", "", "");
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"Shared: Escape!"});
}

TEST_F(ReviewTest, AttributionConnectsOnlyWithAWellFormedKeyAndNeverLogsIt) {
    const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    struct Case {
        std::string key;
        bool connects;
    };
    for (const Case& c : {Case{key, true}, Case{"", false}, Case{"abcdefghijklmnopqrstuvwxyz012345", false},
                          Case{key + "6", false}}) {
        SCOPED_TRACE(c.key);
        TestWorld fresh;
        auto s = std::make_shared<engine::Settings>();
        if (!c.key.empty()) s->set("ATTRIBUTION_KEY", c.key);
        fresh->services().settings = s;
        MyTenjin* t = Singleton<MyTenjin>::Instance();
        fresh.frames(1);
        EXPECT_EQ(t->isConnected, c.connects);
        for (auto& e : fresh.entries()) EXPECT_EQ(e.find(key), std::string::npos) << e;
        EXPECT_TRUE(fresh.logged("MyTenjin"));
    }
}

TEST_F(ReviewTest, StartersAreSingleAndSurviveLoads) {
    w.load("Title", kEmpty);
    MyFireBase* fb = Singleton<MyFireBase>::Instance();
    auto* extra = w->createObject("extra");
    extra->addComponent<MyFireBase>();
    w.frames(1);
    EXPECT_EQ(w->findRoot("extra"), nullptr);
    w.load("Game", R"({"objects":[{"name":"GA","components":[{"type":"MyGameAnalytics"}]}]})");
    EXPECT_EQ(Singleton<MyFireBase>::Instance(), fb);
    w.frames(1);
    EXPECT_TRUE(w->findRoot("GA")->getComponent<MyGameAnalytics>()->isInitialized);
    EXPECT_TRUE(w.logged("MyGameAnalytics"));
}

}  // namespace
