// The install report against a real local server: the address byte for byte, a valid answer
// stored, the first-launch rule of the panel, every faulty answer retried after 10 seconds
// until a valid one arrives, and an unreachable server retried without limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "ads/app_init.h"
#include "data/main_controller.h"
#include "own-server/own_server.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "support/test_world.h"

using nlohmann::json;

namespace {

// Sends AppInit's install report to an OwnServer in the same process and checks the address, the
// log, the stored preferences and the retries. Each test builds a Rig, then calls serve() before
// report(), since serve() puts the server's address into the settings from which the report's url
// is built. Two clocks are involved: simulated frames drive the ten-second retry, while the server
// answers in real time. Waits for an answer therefore go through paced() or until(), and
// w.seconds() only moves the simulated clock. The fixed device language ends up as lang in the
// query.
class JapaneseDevice : public engine::SystemServices {
public:
    using SystemServices::SystemServices;
    std::string deviceLanguage() const override { return "Japanese"; }
};

// A fresh engine whose own server is a real one on this machine.
struct Rig {
    testing_support::TestWorld w;
    // The services and the device share this one object, so a later set() changes what the code
    // under test reads. The first test relies on that when it swaps SERVER_URL after the report.
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    // Null until serve() is called, so requests() must not be used before it.
    std::unique_ptr<own_server::OwnServer> server;

    Rig() {
        settings->set("BUNDLE", "com.seasidestudio.villaescape");
        settings->set("DOMAIN", "api.villa.example");
        w->services().settings = settings;
        w->services().http = std::make_shared<engine::HttpClient>(w->poster());
        w->services().system = std::make_shared<JapaneseDevice>(true, settings);
    }
    void serve(const own_server::ServerConfig& config) {
        server = std::make_unique<own_server::OwnServer>(config);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        // The address is read only after a successful start, and a report created earlier would
        // not have it in its url.
        settings->set("SERVER_URL", server->baseUrl());
    }
    // Every call adds a new AppInit to the same world, so a second call plays the next launch with
    // the preferences the first one left. The url is already set on return, before a frame has
    // run.
    AppInit* report() { return w->createObject("AdManager")->addComponent<AppInit>(); }
    engine::PreferenceStore& prefs() { return *w->services().prefs; }
    size_t requests() const { return server->requests().size(); }
    // Frames of 1/60 s with a little real time for the network between them.
    void paced(double simSeconds) {
        // The frame count is cut to a whole number: 1.5 seconds give 90 frames, which take at
        // least 180 ms of real time.
        for (int i = 0; i < static_cast<int>(simSeconds * 60); ++i) {
            w.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Checks the condition, then runs one frame, until it holds or the real-time deadline passes.
    // Simulated time moves along: ten real seconds allow at most 5000 frames of 2 ms, about 83
    // simulated seconds, so a ten-second retry can happen inside one call.
    bool until(const std::function<bool()>& done, double realSeconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            paced(1.0 / 60);
        }
        return true;
    }
};

own_server::ServerConfig preset(const std::string& name) {
    own_server::ServerConfig c;
    std::string error;
    EXPECT_TRUE(own_server::applyPreset(c, name, error)) << error;
    return c;
}

// The query of a first report. Once a valid answer has stored INSTALL as 9, installsend becomes 9;
// bundle and lang come from the rig's settings and device.
const std::string kQuery = "?installsend=1&os=android&version=1.0.1&bundle=com.seasidestudio.villaescape&lang=Japanese";

}  // namespace

TEST(AppInit, TheInstallReportAddressIsExactAndArrivesUnchanged) {
    Rig r;
    r.serve(own_server::ServerConfig{});
    AppInit* a = r.report();
    const std::string expected = r.server->baseUrl() + "/app/ensarvenna/init_android.php" + kQuery;
    EXPECT_EQ(a->url, expected);
    EXPECT_TRUE(r.w.logged("url === " + expected));
    EXPECT_TRUE(r.w.logged("自社サーバーへリクエスト送信"));
    ASSERT_TRUE(r.until([&] { return a->isComplete; }));
    ASSERT_EQ(r.requests(), 1u);
    EXPECT_EQ(r.server->requests()[0].target, "/app/ensarvenna/init_android.php" + kQuery);

    // The shipped address is the domain's, over https; a base written with a slash keeps one.
    r.settings->set("SERVER_URL", "");
    EXPECT_EQ(AppInit::InstallUrl(*r.w, 9),
              "https://api.villa.example/app/ensarvenna/init_android.php?installsend=9&os=android"
              "&version=1.0.1&bundle=com.seasidestudio.villaescape&lang=Japanese");
    r.settings->set("SERVER_URL", "http://127.0.0.1:9/");
    // Only the text of the address is compared, so nothing has to listen on this port.
    EXPECT_EQ(AppInit::InstallUrl(*r.w, 1), "http://127.0.0.1:9/app/ensarvenna/init_android.php" + kQuery);
}

TEST(AppInit, AValidAnswerIsStoredOnceAndTheNextReportSaysInstalled) {
    Rig r;
    own_server::ServerConfig config;
    config.answer = {{"apply", "0"},
                     {"tenjin", "1"},
                     {"jisha_webview", "0"},
                     {"pause_limit_secound", "12.5"},
                     {"menu_limit_secound", "7"},
                     {"menu_limit_count", "4"},
                     {"iriguti_limit_secound", "45"},
                     {"ads_kidou", "1"},
                     {"ads_restrant", "9"},
                     {"ads_iriguti", "1"}};
    r.serve(config);
    AppInit* a = r.report();
    ASSERT_TRUE(r.until([&] { return a->isComplete; }));
    auto& p = r.prefs();
    // The fallback -1 occurs nowhere in the answer, so a value that was never stored fails its
    // check.
    EXPECT_FLOAT_EQ(p.getFloat("PAUSE_LIMIT_SECOUND", -1), 12.5f);
    EXPECT_FLOAT_EQ(p.getFloat("MENU_LIMIT_SECOUND", -1), 7);
    EXPECT_EQ(p.getInt("MENU_LIMIT_COUNT", -1), 4);
    EXPECT_FLOAT_EQ(p.getFloat("IRIGUTI_LIMIT_SECOUND", -1), 45) << "read as a whole number, kept as a float";
    EXPECT_EQ(p.getInt("ADS_KIDOU", -1), 1);
    EXPECT_EQ(p.getInt("ADS_RESTRANT", -1), 9);
    EXPECT_EQ(p.getInt("ADS_IRIGUTI", -1), 1);
    EXPECT_EQ(p.getInt("INSTALL", -1), 9);
    EXPECT_TRUE(a->isTenjin);
    EXPECT_FALSE(a->is_jisha_webview);
    EXPECT_FALSE(MainController::APPLY_CHECK(*r.w));
    // The log line is the answer as text, four spaces, then the pause limit, the menu limit and
    // the menu count: 12.5, 7 and 4.
    EXPECT_TRUE(r.w.logged(config.answer.dump() + "    12.5 7 4"));
    EXPECT_TRUE(r.w.logged("init ads_kidou === 1"));
    EXPECT_TRUE(r.w.logged("init ads_restrant === 9"));
    EXPECT_TRUE(r.w.logged("init ads_iriguti === 1"));
    EXPECT_FALSE(r.w.logged("データが不正"));

    // Together 26 simulated seconds, longer than two retry intervals, so a retry still pending
    // would have fired.
    r.paced(1);
    r.w.seconds(25);
    EXPECT_EQ(r.requests(), 1u) << "no further request once an answer was stored";

    AppInit* next = r.report();
    EXPECT_NE(next->url.find("installsend=9&"), std::string::npos) << next->url;
    ASSERT_TRUE(r.until([&] { return next->isComplete; }));
    EXPECT_NE(r.server->requests()[1].target.find("installsend=9&"), std::string::npos);
}

TEST(AppInit, ThePanelSwitchCountsOnlyAfterTheFirstLaunch) {
    Rig r;
    // The server gives the same answer to both reports; only the state left by the first one
    // differs.
    r.serve(preset("jisha"));
    AppInit* first = r.report();
    ASSERT_TRUE(r.until([&] { return first->isComplete; }));
    EXPECT_FALSE(first->is_jisha_webview);
    EXPECT_TRUE(r.w.logged("初回起動なので表示しない"));
    // Has to be checked before the second report, which does log this line.
    EXPECT_FALSE(r.w.logged("自社広告表示"));

    AppInit* second = r.report();
    ASSERT_TRUE(r.until([&] { return second->isComplete; }));
    EXPECT_TRUE(second->is_jisha_webview);
    EXPECT_TRUE(r.w.logged("自社広告表示"));
}

TEST(AppInit, AFaultyAnswerIsRetriedAfterTenSecondsUntilAValidOneComes) {
    const struct {
        const char* name;
        std::function<void(own_server::ServerConfig&)> fault;
        // False for HTTP 500 and an empty body: they are retried as well, but without this line.
        bool invalidData;  // logs "データが不正"
        bool applyCheck;
        // Preferences written although the answer as a whole is refused. With 30.5 for
        // iriguti_limit_secound, which is not a whole number, the six other values are still
        // stored, while INSTALL stays absent and the report is retried.
        std::vector<const char*> storedFromTheAnswer;
    } cases[] = {
        {"HTTP 500", [](auto& c) { c.install.fault = own_server::Fault::Http500; }, false, false, {}},
        {"empty body", [](auto& c) { c.install.fault = own_server::Fault::EmptyBody; }, false, false, {}},
        {"malformed JSON", [](auto& c) { c.install.fault = own_server::Fault::MalformedJson; }, true, false, {}},
        {"only apply",
         [](auto& c) {
             // With every other member gone the answer is refused, yet apply already counts:
             // APPLY_CHECK turns true.
             c.answer = {{"apply", "1"}};
         },
         true,
         true,
         {}},
        {"decimal iriguti_limit_secound",
         [](auto& c) { c.answer["iriguti_limit_secound"] = "30.5"; },
         true,
         false,
         {"PAUSE_LIMIT_SECOUND", "MENU_LIMIT_SECOUND", "MENU_LIMIT_COUNT", "ADS_KIDOU", "ADS_RESTRANT", "ADS_IRIGUTI"}},
        {"a number member", [](auto& c) { c.answer["menu_limit_count"] = 3; }, true, false, {}},
        {"not an object", [](auto& c) { c.answer = json::array({"apply"}); }, true, false, {}},
        {"a word for a number", [](auto& c) { c.answer["pause_limit_secound"] = "ten"; }, true, false, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        own_server::ServerConfig config;
        c.fault(config);
        r.serve(config);
        AppInit* a = r.report();
        // A request is listed before it is answered, with status 0 until then, so the count alone
        // would not show that the fault was sent.
        ASSERT_TRUE(r.until([&] { return r.requests() == 1 && r.server->requests()[0].status != 0; }));
        r.paced(3);
        EXPECT_FALSE(a->isComplete);
        EXPECT_FALSE(r.prefs().hasKey("INSTALL"));
        EXPECT_EQ(r.w.logged("データが不正"), c.invalidData);
        EXPECT_EQ(MainController::APPLY_CHECK(*r.w), c.applyCheck);
        for (const char* key : c.storedFromTheAnswer) EXPECT_TRUE(r.prefs().hasKey(key)) << key;
        EXPECT_FALSE(r.prefs().hasKey("IRIGUTI_LIMIT_SECOUND"));

        // With the 3 seconds above this makes 9 since the answer, still short of the retry.
        r.w.seconds(6);
        EXPECT_EQ(r.requests(), 1u) << "nothing is sent again before ten seconds";
        // The valid answer is in place before the retry goes out, so the second request is the one
        // that succeeds.
        r.server->setConfig(own_server::ServerConfig{});
        ASSERT_TRUE(r.until([&] { return a->isComplete; }));
        EXPECT_EQ(r.requests(), 2u);
        EXPECT_EQ(r.prefs().getInt("INSTALL", -1), 9);
        EXPECT_FALSE(MainController::APPLY_CHECK(*r.w)) << "the valid answer decides";
    }
}

TEST(AppInit, AnUnreachableServerIsAskedAgainEveryTenSecondsWithoutLimit) {
    Rig r;
    own_server::ServerConfig config;
    config.down = true;
    r.serve(config);
    AppInit* a = r.report();
    r.paced(1);
    // Attempts are counted by their log line, because a server that is down records no requests.
    EXPECT_EQ(r.w.count("自社サーバーへリクエスト送信"), 1);
    EXPECT_TRUE(r.w.logged("自社サーバーに接続できません"));
    for (int round = 2; round <= 4; ++round) {
        // Each round lasts 8.5 + 1.5 = 10 seconds. After the first second, round 2 looks at 9.5 s,
        // where one attempt is logged, and at 11 s, where there are two; round 3 looks at 19.5 s
        // and 21 s.
        r.w.seconds(8.5);
        EXPECT_EQ(r.w.count("自社サーバーへリクエスト送信"), round - 1);
        r.paced(1.5);
        EXPECT_EQ(r.w.count("自社サーバーへリクエスト送信"), round);
    }
    EXPECT_FALSE(a->isComplete);
    EXPECT_FALSE(r.prefs().hasKey("INSTALL"));
}
