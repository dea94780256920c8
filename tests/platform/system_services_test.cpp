// The system services: addresses reach the launcher as one argument (never a shell), requests
// are recorded, language and reachability, and the desktop cards.
#include "platform/system_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/settings.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

struct SystemServicesTest : ::testing::Test {
    TestWorld w;  // for the log
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> cards;

    std::shared_ptr<engine::SystemServices> make(bool headless) {
        auto s = std::make_shared<engine::SystemServices>(headless, settings,
                                                          [this](const std::vector<std::string>& argv, std::string&) {
                                                              launched.push_back(argv);
                                                              return true;
                                                          });
        s->setPresenter([this](const std::string& card) { cards.push_back(card); });
        return s;
    }
};

TEST_F(SystemServicesTest, AnAddressIsOneArgumentWhateverItHolds) {
    auto sys = make(false);
    const std::string url = "https://x.example/a;rm -rf ~;$(touch pwned)`id`|cat&b=\"c d\"";
    sys->openUrl(url);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
    ASSERT_EQ(sys->requests().size(), 1u);
    EXPECT_EQ(sys->requests()[0].kind, "openUrl");
    EXPECT_EQ(sys->requests()[0].target, url);
}

TEST_F(SystemServicesTest, AnAddressThatLooksLikeAnOptionIsRefused) {
    auto sys = make(false);
    sys->openUrl("--help");
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(w.logged("openUrl"));
    EXPECT_EQ(sys->requests().size(), 1u) << "still recorded";
}

TEST_F(SystemServicesTest, HeadlessOnlyRecords) {
    auto sys = make(true);
    sys->openUrl("https://a.example");
    sys->openMail("mailto:x@y.example?subject=a");
    sys->share("text\nmore", "https://u.example", "/tmp/icon.png");
    EXPECT_TRUE(sys->requestReview());
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(cards.empty());
    std::vector<std::string> kinds;
    for (auto& r : sys->requests()) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"openUrl", "openMail", "openUrl", "share", "requestReview"}));
    EXPECT_EQ(sys->requests()[3].text, "text\nmore");
    EXPECT_EQ(sys->requests()[3].target, "https://u.example");
    EXPECT_EQ(sys->requests()[3].image, "/tmp/icon.png");
}

TEST_F(SystemServicesTest, DesktopStandInsShowACard) {
    auto sys = make(false);
    sys->share("Escape from the villa\nURL = https://s.example", "", "");
    EXPECT_TRUE(sys->requestReview());
    // Nobody rated anything: there is nothing to thank for.
    EXPECT_EQ(cards, (std::vector<std::string>{"Shared: Escape from the villa"}));
    sys->openMail("mailto:a@b.example");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0][1], "mailto:a@b.example");
}

TEST_F(SystemServicesTest, ALauncherFailureIsLogged) {
    auto sys = std::make_shared<engine::SystemServices>(false, settings,
                                                        [](const std::vector<std::string>&, std::string& error) {
                                                            error = "No such file or directory";
                                                            return false;
                                                        });
    sys->openUrl("https://a.example");
    EXPECT_TRUE(w.logged("No such file or directory"));
}

TEST_F(SystemServicesTest, ReachabilitySetting) {
    auto sys = make(true);
    EXPECT_TRUE(sys->internetReachable()) << "online unless told otherwise";
    settings->set("REACHABILITY", "none");
    EXPECT_FALSE(sys->internetReachable());
    settings->set("REACHABILITY", "online");
    EXPECT_TRUE(sys->internetReachable());
    settings->set("REACHABILITY", "maybe");
    EXPECT_TRUE(sys->internetReachable());
    EXPECT_TRUE(w.logged("REACHABILITY"));
    EXPECT_TRUE(engine::SystemServices(true, nullptr).internetReachable());
}

// Without the setting, the last thing the game learnt of the network decides.
TEST_F(SystemServicesTest, ReachabilityFollowsTheLastOutcomeNoted) {
    const struct {
        const char* setting;
        bool noted;
        bool reachable;
    } cases[] = {{"", false, false}, {"", true, true}, {"online", false, true}, {"none", true, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.noted ? " reached" : " not reached"));
        auto s = std::make_shared<engine::Settings>();
        if (*c.setting) s->set("REACHABILITY", c.setting);
        engine::SystemServices sys(true, s);
        sys.noteReachability(c.noted);
        EXPECT_EQ(sys.internetReachable(), c.reachable);
    }
}

TEST(SystemLanguageTest, LanguageFromTheLocale) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* name;
    };
    for (Case c : {Case{nullptr, "ja_JP.UTF-8", "Japanese"}, Case{"", "ja", "Japanese"},
                   Case{"en_US.UTF-8", "ja_JP.UTF-8", "English"}, Case{"ja_JP.eucJP", "en_GB", "Japanese"},
                   Case{nullptr, nullptr, "English"}, Case{"C", nullptr, "English"}, Case{nullptr, "jv_ID", "English"}})
        EXPECT_EQ(engine::languageFromLocale(c.lcAll, c.lang), c.name)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lang ? c.lang : "-");
}

TEST(SystemLaunchTest, TheRealLauncherPassesArgumentsWithoutAShell) {
    TestWorld w;
    const auto dir = w.folder / "launch";
    std::filesystem::create_directories(dir);
    const std::string odd = "a;b $(touch pwned) `touch pwned2` | c";
    std::string error;
    ASSERT_TRUE(engine::launchDetached({"touch", (dir / odd).string()}, error)) << error;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(dir / odd) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(std::filesystem::exists(dir / odd)) << "the whole text is one file name";
    size_t entries = std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1u) << "nothing else was run";
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    EXPECT_FALSE(engine::launchDetached({"villa-no-such-program"}, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
