// The store review request and its rating sheet, and the analytics starters.
#include "ads/review_manager.h"

#include <gtest/gtest.h>

#include "ads/my_fire_base.h"
#include "ads/my_game_analytics.h"
#include "ads/my_tenjin.h"
#include "data/singleton.h"
#include "flow/toast.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/system_sheet.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

constexpr const char* kEmpty = R"({"objects":[]})";
// A scene that takes taps, for the sheets' buttons.
constexpr const char* kTappable = R"({"objects":[{"name":"EventSystem","components":[{"type":"EventSystem"}]}]})";

// Outside effects are not looked at directly: the system services keep a list of requests, and the
// tests count its entries by kind. Tests that need a separate world for each case build their own
// and leave w alone.
struct ReviewTest : ::testing::Test {
    TestWorld w;
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    std::vector<std::vector<std::string>> launched;

    // Call this before the first request, because reviewRequests and recorded read whichever
    // system is installed at that moment. The launcher only notes its arguments in launched and
    // reports success, so no real program starts, even with headless false.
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
    int recorded(const std::string& kind) {
        int n = 0;
        for (auto& r : w->services().system->requests()) n += r.kind == kind;
        return n;
    }
    // The button's centre is converted from its own space to world space, so the tap lands
    // wherever the layout put the panel. Press and release share that point, and one frame follows
    // so the sheet can react. A missing button ends only this helper, not the calling test.
    void choose(const std::string& choice) {
        engine::GameObject* b = w->findPath("SystemSheet/SheetPanel/" + choice);
        ASSERT_NE(b, nullptr) << choice;
        engine::Vec2 c = b->toWorld(b->localRect().center());
        w->pointerDown(c);
        w->pointerUp(c);
        w.frames(1);
    }
    // False both when no sheet was ever created and when one exists but is switched off.
    bool sheetShown() {
        engine::GameObject* s = w->findRoot("SystemSheet");
        return s && s->activeSelf();
    }
    // Builds a new draw list and keeps the text commands in drawing order, so a test sees what is
    // painted rather than what some object holds.
    std::vector<std::string> drawnTexts() {
        engine::DrawList list;
        w->buildDrawList(list);
        std::vector<std::string> out;
        for (auto& c : list.commands())
            if (c.kind == engine::DrawCommand::Kind::Text) out.push_back(c.text);
        return out;
    }
};

// As the store's own quota: one sheet a version, however often the game asks.
TEST_F(ReviewTest, TheReviewIsAskedOnceAVersion) {
    useSystem(true);
    w.load("Game", kTappable);
    ReviewManager* r = ReviewManager::Instance(*w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gameObject()->name(), "ReviewManager");
    r->RequestReview();
    w.frames(1);
    EXPECT_TRUE(sheetShown());
    // Declining still uses up this version's request, so the second RequestReview below leaves the
    // count at 1 and brings no sheet back.
    choose("ReviewNotNow");
    ReviewManager::Instance(*w)->RequestReview();
    w.frames(1);
    EXPECT_EQ(ReviewManager::Instance(*w), r);
    EXPECT_EQ(reviewRequests(), 1);
    EXPECT_FALSE(sheetShown());
    // What is stored is the version that was asked about, not a yes or no. That is how a later
    // version can be told apart.
    EXPECT_EQ(w->services().prefs->getString(ReviewManager::kAskedKey, ""), "1.0.1");
    w.load("EndingScene", kEmpty);
    EXPECT_EQ(ReviewManager::Instance(*w), r) << "it survives scene loads";

    // A new version may ask again.
    w->services().prefs->setString(ReviewManager::kAskedKey, "1.0.0");
    // The stored 1.0.0 no longer equals the running 1.0.1, so the count goes from 1 to 2. No frame
    // runs in between: the request is recorded within the call itself.
    r->RequestReview();
    EXPECT_EQ(reviewRequests(), 2);
}

TEST_F(ReviewTest, TheOneInTheSceneIsTaken) {
    useSystem(true);
    // The object is named "Review" because an instance made on demand is named "ReviewManager", so
    // the name tells which of the two Instance returned.
    w.load("Game", R"({"objects":[{"name":"Review","components":[{"type":"ReviewManager"}]}]})");
    EXPECT_EQ(ReviewManager::Instance(*w)->gameObject()->name(), "Review");
}

// The sheet asks with stars and "Not now"; only a rating is thanked for.
TEST_F(ReviewTest, TheSheetAsksAndThanksOnlyForARating) {
    // A low rating is treated like a high one. The thanked flag also gives the expected number of
    // "rate" requests: 1 for a star, 0 for "Not now".
    const struct {
        const char* choice;
        bool thanked;
    } cases[] = {{"Star4", true}, {"Star1", true}, {"ReviewNotNow", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Asking is limited to once a version, so a world shared by the cases would show the sheet
        // for the first one only.
        TestWorld fresh;
        auto system = std::make_shared<engine::SystemServices>(
            false, settings, [](const std::vector<std::string>&, std::string&) { return true; });
        fresh->services().system = system;
        fresh.load("Game", kTappable);
        ReviewManager::Instance(*fresh)->RequestReview();
        fresh.frames(1);
        // The fixture's drawnTexts reads w, so the texts of this case's own world are collected
        // here. They are gathered anew on each call, which lets has compare before and after the
        // tap.
        auto texts = [&] {
            engine::DrawList list;
            fresh->buildDrawList(list);
            std::vector<std::string> out;
            for (auto& d : list.commands())
                if (d.kind == engine::DrawCommand::Kind::Text) out.push_back(d.text);
            return out;
        };
        auto has = [&](const std::string& t) {
            auto all = texts();
            return std::find(all.begin(), all.end(), t) != all.end();
        };
        EXPECT_TRUE(has("Enjoying the game?"));
        EXPECT_TRUE(has("Not now"));
        EXPECT_FALSE(has("Thanks for rating!")) << "nothing is thanked for before a choice";
        engine::GameObject* b = fresh->findPath(std::string("SystemSheet/SheetPanel/") + c.choice);
        ASSERT_NE(b, nullptr);
        engine::Vec2 at = b->toWorld(b->localRect().center());
        fresh->pointerDown(at);
        fresh->pointerUp(at);
        fresh.frames(1);
        EXPECT_FALSE(has("Enjoying the game?")) << "the sheet has gone";
        EXPECT_EQ(has("Thanks for rating!"), c.thanked);
        int rated = 0;
        for (auto& r : system->requests()) rated += r.kind == "rate";
        EXPECT_EQ(rated, c.thanked ? 1 : 0);
    }
}

TEST_F(ReviewTest, ADesktopShareShowsItsFirstLine) {
    useSystem(false);
    // This has to be connected before the share, since it carries the system's notices to the
    // toast. The text is cut at the line break, so "Escape!\nURL = x" shows as "Shared: Escape!",
    // and comparing the whole list proves nothing else is drawn.
    Toast::ServeSystemNotices(*w, *w->services().system);
    w->services().system->share("Escape!\nURL = x", "", "");
    EXPECT_EQ(drawnTexts(), std::vector<std::string>{"Shared: Escape!"});
}

// The share sheet shows the text and the picture going with it, and shares only on "Send";
// the mail sheet shows the address and hands the mail on only on "Send".
TEST_F(ReviewTest, TheShareAndMailSheetsGoAheadOnlyOnSend) {
    useSystem(true);
    w.load("Game", kTappable);
    engine::SystemSheet::serve(*w.world, *w->services().system);
    auto& sys = *w->services().system;

    sys.share("Escape!\nURL = x", "", "/data/icon.png");
    w.frames(1);
    ASSERT_TRUE(sheetShown());
    engine::GameObject* picture = w->findPath("SystemSheet/SheetPanel/SheetPicture");
    ASSERT_NE(picture, nullptr);
    // The sprite name is the file name without folder and extension: "/data/icon.png" becomes
    // "icon".
    EXPECT_EQ(picture->getComponent<engine::Image>()->sprite, "icon");
    // Opening the sheet does not count as sharing. "shareSent" stays at 0 while the sheet is open
    // and after a cancel, and becomes 1 with "Send".
    EXPECT_EQ(recorded("shareSent"), 0);
    choose("ShareCancel");
    EXPECT_EQ(recorded("shareSent"), 0);
    sys.share("Escape!\nURL = x", "", "/data/icon.png");
    w.frames(1);
    choose("ShareSend");
    EXPECT_EQ(recorded("shareSent"), 1);
    // The last request still carries the full path, not the short sprite name used for the
    // picture.
    EXPECT_EQ(sys.requests().back().image, "/data/icon.png");

    sys.openMail("mailto:help@villa.example?subject=x");
    w.frames(1);
    const auto texts = drawnTexts();
    // The sheet shows the bare address, without the "mailto:" in front or the subject behind,
    // while "Send" hands on the whole link unchanged.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "To: help@villa.example"), texts.end());
    EXPECT_EQ(recorded("openUrl"), 0) << "nothing handed on yet";
    choose("MailSend");
    EXPECT_EQ(recorded("openUrl"), 1);
    EXPECT_EQ(sys.requests().back().target, "mailto:help@villa.example?subject=x");
    EXPECT_FALSE(sheetShown());
}

TEST_F(ReviewTest, AttributionConnectsOnlyWithAWellFormedKeyAndNeverLogsIt) {
    const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    struct Case {
        std::string key;
        bool connects;
    };
    // The accepted key has 32 characters, capital letters and digits. The same length in small
    // letters is refused, and so is one character more.
    for (const Case& c :
         {Case{key, true}, Case{"", false}, Case{"abcdefghijklmnopqrstuvwxyz012345", false}, Case{key + "6", false}}) {
        SCOPED_TRACE(c.key);
        TestWorld fresh;
        auto s = std::make_shared<engine::Settings>();
        if (!c.key.empty()) s->set("ATTRIBUTION_KEY", c.key);
        // The settings go in before the instance is created, so the key is in place when it starts
        // up.
        fresh->services().settings = s;
        MyTenjin* t = Singleton<MyTenjin>::Instance(*fresh);
        fresh.frames(1);
        EXPECT_EQ(t->isConnected, c.connects);
        // The search is for the well-formed key in each case. The 33-character key contains it, so
        // logging that one would be caught too.
        for (auto& e : fresh.entries()) EXPECT_EQ(e.find(key), std::string::npos) << e;
        EXPECT_TRUE(fresh.logged("MyTenjin"));
    }
}

TEST_F(ReviewTest, StartersAreSingleAndSurviveLoads) {
    w.load("Title", kEmpty);
    // The loaded scene is empty, so Instance has to create the object itself.
    MyFireBase* fb = Singleton<MyFireBase>::Instance(*w);
    auto* extra = w->createObject("extra");
    extra->addComponent<MyFireBase>();
    w.frames(1);
    // The later component takes its whole object with it, and one frame is enough for that.
    EXPECT_EQ(w->findRoot("extra"), nullptr);
    w.load("Game", R"({"objects":[{"name":"GA","components":[{"type":"MyGameAnalytics"}]}]})");
    EXPECT_EQ(Singleton<MyFireBase>::Instance(*w), fb);
    w.frames(1);
    EXPECT_TRUE(w->findRoot("GA")->getComponent<MyGameAnalytics>()->isInitialized);
    EXPECT_TRUE(w.logged("MyGameAnalytics"));
}

}  // namespace
