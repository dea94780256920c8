// The outward links: pages, the support mail, sharing with the icon, the share/follow button,
// the single instance and its analytics hook, and the image fade helpers.
#include "ads/utilitie.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/sns.h"
#include "data/main_controller.h"
#include "data/milestone.h"
#include "data/singleton.h"
#include "flow/my_fade.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Turns each "%XX" into one byte and copies the rest. Bytes are not interpreted, so a multi-byte
// character comes back together: "%E3%81%8A" gives "お". A percent sign with fewer than two
// characters after it is copied as it is, while "%zz" makes std::stoi throw.
std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty string, the
// same as an empty file, so callers can't tell the two apart.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Tests read the outcome from the system's request list, in order. system is kept here as well as
// in the world's services, so both look at the same list.
struct UtilitieTest : ::testing::Test {
    TestWorld w;
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    std::shared_ptr<engine::SystemServices> system;

    void SetUp() override {
        settings->set("LINE_URL", "https://messenger.example/villa");
        settings->set("TWITTER_URL", "https://social.example/villa");
        settings->set("ANDROID_STORE_URL", "https://store.example/villa");
        settings->set("iOS_STORE_URL", "https://apps.example/villa");
        // Keys must match what the code looks up, as they stand: this one gives privacy_open its
        // page.
        settings->set("PRIVASY_URL", "https://villa.example/privacy.html");
        settings->set("MAIL_ADDRESS", "support@villa.example");
        system = engine::makeSystemServices(true, settings);
        w->services().settings = settings;
        w->services().system = system;
        // The icon is read from the assets folder and copied to the data folder. Both are made up
        // front because a file stream does not create missing folders.
        w->services().streamingAssets = w.folder / "assets";
        std::filesystem::create_directories(w.folder / "assets");
        std::filesystem::create_directories(w.folder / "data");
        w->services().dataDir = w.folder / "data";
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& r : system->requests()) out.push_back(r.kind);
        return out;
    }
};

TEST_F(UtilitieTest, PagesOpenTheConfiguredAddresses) {
    struct Case {
        std::function<void()> open;
        std::string url;
    };
    // The name "other", which has no page of its own, still makes an openUrl request. Both store
    // addresses are set, and store_open is expected to pick the Android one.
    std::vector<Case> cases{
        {[this] { Utilitie::sns_open(*w, "line"); }, "https://messenger.example/villa"},
        {[this] { Utilitie::sns_open(*w, "twitter"); }, "https://social.example/villa"},
        {[this] { Utilitie::sns_open(*w, "other"); }, ""},
        {[this] { Utilitie::store_open(*w); }, "https://store.example/villa"},
        {[this] { Utilitie::privacy_open(*w); }, "https://villa.example/privacy.html"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        cases[i].open();
        // Requests pile up over the cases, so case i must bring the total to i + 1 and sits at
        // index i. The assertion stops the test before a missing entry is read.
        ASSERT_EQ(system->requests().size(), i + 1);
        EXPECT_EQ(system->requests()[i].kind, "openUrl");
        EXPECT_EQ(system->requests()[i].target, cases[i].url);
    }
}

TEST_F(UtilitieTest, SupportMailByteForByte) {
    // The mail's language line follows the locale: ja_JP gives "Japanese". It must be set before
    // the mail is built, and is removed straight after so later tests don't run under it.
    setenv("LC_ALL", "ja_JP.UTF-8", 1);
    Utilitie::OpenMailer(*w);
    unsetenv("LC_ALL");
    ASSERT_FALSE(system->requests().empty());
    const auto& mail = system->requests().front();
    EXPECT_EQ(mail.kind, "openMail");
    const std::string prefix = "mailto:support@villa.example?subject=";
    ASSERT_EQ(mail.target.compare(0, prefix.size(), prefix), 0) << mail.target;
    std::string rest = mail.target.substr(prefix.size());
    // An ampersand inside the subject would be escaped to %26, so the first plain "&body=" is the
    // separator. It is six characters long, hence the amp + 6 below.
    size_t amp = rest.find("&body=");
    ASSERT_NE(amp, std::string::npos);
    std::string subject = rest.substr(0, amp), body = rest.substr(amp + 6);
    // Checks the raw text before decoding, since decoding would hide a character that was left
    // unescaped. The cast matters because std::isalnum is undefined for negative values, which
    // bytes of Japanese text can be.
    for (char c : subject + body)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || std::string("-_.~%").find(c) != std::string::npos)
            << "unescaped '" << c << "'";
    EXPECT_EQ(percentDecode(subject), "お問い合わせ");
    EXPECT_EQ(percentDecode(body),
              "\n\n---------以下の内容はそのままで---------\n"
              "OS       : Android\n"
              "アプリ       : sarvenna\n"
              "version      : 1.0.1\n"
              "Language : Japanese\n");
    EXPECT_EQ(kinds(), (std::vector<std::string>{"openMail", "openUrl"})) << "the mail app opens through the address";
}

TEST(UtilitieEscapeTest, OnlyUnreservedCharactersStay) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A space becomes %20 and not a plus sign, and a plus sign is itself escaped. Text beyond
    // ASCII is escaped byte by byte, so one "お" gives three groups. The percent sign is escaped
    // too, so text escaped twice would not decode back in one pass.
    for (Case c : {Case{"aZ09-_.~", "aZ09-_.~"}, Case{" ", "%20"}, Case{"a&b=c?d", "a%26b%3Dc%3Fd"},
                   Case{"\n:", "%0A%3A"}, Case{"お", "%E3%81%8A"}, Case{"+/%", "%2B%2F%25"}})
        EXPECT_EQ(Utilitie::EscapeDataString(c.in), c.out) << c.in;
}

TEST_F(UtilitieTest, SharingCopiesTheIconThenOpensTheShareSheet) {
    // The two control bytes show that the copy is exact and not treated as text. The temporary
    // stream closes at the end of this statement, so the icon is complete on disk before it is
    // shared.
    std::ofstream(w.folder / "assets" / "icon.png", std::ios::binary) << "PNG\x01\x02";
    auto* u = Singleton<Utilitie>::Instance(*w);
    u->Android_sns_Send();
    EXPECT_EQ(readFile(w.folder / "data" / "icon.png"), "PNG\x01\x02");
    ASSERT_EQ(system->requests().size(), 1u);
    const auto& share = system->requests()[0];
    EXPECT_EQ(share.kind, "share");
    // The store address follows the message directly, with nothing put between them. The image
    // named below is the copy in the data folder, not the original asset.
    EXPECT_EQ(share.text, std::string(MainController::SNSMESSAGE) + "https://store.example/villa");
    EXPECT_EQ(share.target, "");
    EXPECT_EQ(share.image, (w.folder / "data" / "icon.png").string());
}

TEST_F(UtilitieTest, AMissingIconStillShares) {
    // An older copy is put in place and the asset is left out, to show that the stale picture is
    // not shared again.
    std::ofstream(w.folder / "data" / "icon.png") << "old";
    Singleton<Utilitie>::Instance(*w)->Android_sns_Send();
    EXPECT_EQ(readFile(w.folder / "data" / "icon.png"), "") << "whatever was read is written";
    EXPECT_EQ(kinds(), std::vector<std::string>{"share"});
    EXPECT_TRUE(w.logged("icon.png"));
}

TEST_F(UtilitieTest, ShareButtonOpensThePageThenShares) {
    w.load("TitleScene", R"({"objects":[{"name":"LineBtn","components":[{"type":"Button"},
        {"type":"Sns","snstype":"line","isOpen":true,"isSend":true}]}]})");
    // Calling click directly skips pointer handling, so the scene needs no EventSystem. Both
    // requests are there without a frame being run, the page first and the share second.
    w->findRoot("LineBtn")->getComponent<engine::Button>()->click();
    EXPECT_EQ(kinds(), (std::vector<std::string>{"openUrl", "share"}));
    EXPECT_EQ(system->requests()[0].target, "https://messenger.example/villa");
}

TEST_F(UtilitieTest, ShareButtonWithOnlyOneOfItsDuties) {
    // isOpen is left out, which means no page is opened although snstype names one.
    w.load("TitleScene", R"({"objects":[{"name":"Send","components":[{"type":"Button"},
        {"type":"Sns","snstype":"twitter","isSend":true}]}]})");
    w->findRoot("Send")->getComponent<engine::Button>()->click();
    EXPECT_EQ(kinds(), std::vector<std::string>{"share"});
}

TEST_F(UtilitieTest, OneInstanceSurvivesAndFeedsTheMilestones) {
    w.load("TitleScene", R"({"objects":[{"name":"Utili","components":[{"type":"Utilitie"}]}]})");
    auto* first = Singleton<Utilitie>::Instance(*w);
    EXPECT_EQ(first->gameObject()->name(), "Utili");
    w.load("Game", R"({"objects":[{"name":"Utili2","components":[{"type":"Utilitie"}]}]})");
    // The second instance is removed with its whole object, and the check comes after a frame has
    // given it time to go.
    w.frames(1);
    EXPECT_EQ(w->findRoot("Utili2"), nullptr) << "a later instance removes itself";
    EXPECT_EQ(Singleton<Utilitie>::Instance(*w), first) << "the first survives the load";
    // Setting an empty hook returns the one installed before, which is how the test gets hold of
    // it.
    MilestoneHook hook = SetMilestoneHook({});
    ASSERT_TRUE(hook);
    // target gives a pointer only when the hook holds exactly this function pointer type. A lambda
    // calling FireLog would give null here, so the hook has to be set to the function itself.
    auto* target = hook.target<void (*)(const std::string&)>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(*target, &Utilitie::FireLog);
}

TEST_F(UtilitieTest, FadeHelpersNeedAnImage) {
    auto* bare = w->createObject("bare");
    // Without an Image both helpers only write a log line, and no myFade is left on the object.
    Utilitie::FadeIn(bare);
    Utilitie::FadeOut(bare, true);
    EXPECT_TRUE(w.logged("Fadein imageがついていない為FadeInできませんでした。"));
    EXPECT_TRUE(w.logged("Fadeout imageがついていない為FadeOutできませんでした。"));
    EXPECT_EQ(bare->getComponent<myFade>(), nullptr);

    auto* shown = w->createObject("shown");
    // It starts fully transparent, so the opacity checked after two seconds can only come from the
    // fade.
    shown->addComponent<engine::Image>()->color.a = 0;
    Utilitie::FadeIn(shown);
    ASSERT_NE(shown->getComponent<myFade>(), nullptr);
    EXPECT_TRUE(shown->getComponent<myFade>()->isFadeIn);
    w.seconds(2);
    EXPECT_GT(shown->getComponent<engine::Image>()->color.a, 0.98f);

    auto* gone = w->createObject("gone");
    gone->addComponent<engine::Image>();
    // The raw pointer must not be used once the object is destroyed. The reference can still be
    // asked, and turns false then.
    engine::ObjRef ref = gone->ref();
    Utilitie::FadeOut(gone, true);
    EXPECT_TRUE(gone->getComponent<myFade>()->isFinishDestroy);
    w.seconds(2);
    EXPECT_FALSE(ref) << "destroyed when the fade-out ends";
}

}  // namespace
