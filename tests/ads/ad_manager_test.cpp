// The ad start-up in the real title scene with the real templates, against a real local server:
// the panel on the second launch only, APPLY_CHECK, giving up on a server that is down or
// answers badly (cover gone after about four seconds, limits 10, 10, 3), a slow answer while
// the frames keep running, a slow panel page settled by the three-second time-out, the panel's
// close button, and a second manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ads/ad_banner.h"
#include "ads/ad_manager.h"
#include "ads/app_init.h"
#include "ads/jisha_ads.h"
#include "ads/jisha_ads_view.h"
#include "ads/my_tenjin.h"
#include "ads/video_ads.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/optin_tutolial.h"
#include "own-server/own_server.h"
#include "platform/ad_network.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/preference_store.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/ui/button.h"
#include "platform/web_view.h"
#include "support/test_world.h"

using engine::GameObject;

namespace {

// Reads the shipped scene from the source tree. A missing file fails the expectation with the
// scene's name, but the test goes on with an empty string.
std::string content(const std::string& scene) {
    std::ifstream in(std::string(VILLA_SOURCE_DIR) + "/content/scenes/" + scene + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_FALSE(ss.str().empty()) << scene;
    return ss.str();
}

// The title scene on a fresh engine, launched again on the same data folder as often as asked.
struct TitleRig {
    // Declared first and therefore destroyed last: the server, the network and the rig's hold on
    // the settings go before the world does.
    testing_support::TestWorld w;
    std::shared_ptr<engine::Settings> settings = std::make_shared<engine::Settings>();
    std::shared_ptr<engine::SystemServices> system = std::make_shared<engine::SystemServices>(true, settings);
    std::shared_ptr<engine::AdNetwork> net;
    std::unique_ptr<own_server::OwnServer> server;

    // BUNDLE set here is the appid that kPanelTarget expects. Only these three scenes are offered;
    // a test that needs another adds it to files before it launches.
    TitleRig() {
        settings->set("BUNDLE", "com.seasidestudio.villaescape");
        settings->set("DOMAIN", "api.villa.example");
        for (const char* scene : {"TitleScene", "AppInitBg", "JishaAdsView"}) w.scenes->files[scene] = content(scene);
    }
    // Call it before launch, so that SERVER_URL is set when the title starts its report. The
    // settings object is shared by all launches of the rig, so one call is enough. A failed ASSERT
    // leaves only this function, not the test that called it.
    void serve(const own_server::ServerConfig& config) {
        server = std::make_unique<own_server::OwnServer>(config);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
        settings->set("SERVER_URL", server->baseUrl());
    }
    // The first call uses the world that TestWorld made. A later one finds a frame count above 0,
    // drops that world and builds another on the same folder, clock and scenes. Memory state is
    // lost and the preferences remain, which is how a test gets a "second launch".
    void launch(const std::string& scene = "TitleScene") {
        if (w->frameCount() > 0) {
            // Thrown away as a killed process is; the preference file is what the last frame wrote.
            w.world.reset();
            engine::Services s;
            s.clock = w.clock;
            s.scenes = w.scenes;
            // A new store on the same file, so that the new world sees only what was written to
            // disk, such as INSTALL from the launch before.
            s.prefs = std::make_shared<engine::PreferenceStore>(w.folder / "preferences.json");
            s.dataDir = w.folder;
            s.printLog = false;
            w.world = std::make_unique<engine::World>(std::move(s));
        }
        // The services go in before loadScene, so the title's components find them when they
        // start. The HTTP client takes this world's poster and so has to be built again for each
        // launch.
        net = std::make_shared<engine::AdNetwork>(engine::AdNetworkConfig{}, 1);
        w->services().settings = settings;
        w->services().system = system;
        w->setAdNetwork(net);
        w->services().http = std::make_shared<engine::HttpClient>(w->poster());
        w->loadScene(scene);
        frame();
    }
    // fast, paced, until and launch all advance through here, so the ad network is drained after
    // each frame they run.
    void frame() {
        w.frames(1);
        net->drain();
    }
    // Sixty frames make one simulated second, and adding 0.5 rounds to the nearest frame: 0.1
    // gives 6 frames, 2.7 gives 162. A negative length runs none, so "limit minus w->time()" is
    // fine when the limit has passed. No real time is waited for, so a slow server falls far
    // behind the simulation.
    void fast(double simSeconds) {
        for (int i = 0; i < static_cast<int>(simSeconds * 60 + 0.5); ++i) frame();
    }
    // Frames with a little real time between them for the network.
    void paced(double simSeconds) {
        for (int i = 0; i < static_cast<int>(simSeconds * 60 + 0.5); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The limit is in real seconds, but each round also runs one simulated frame after which it
    // sleeps 2 ms. Simulated time can therefore run several times faster than the clock, and tests
    // that depend on it read w->time() afterwards. done is asked before the first frame, so a
    // condition already met costs none.
    bool until(const std::function<bool()>& done, double realSeconds = 10) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            paced(1.0 / 60);
        }
        return true;
    }
    // The lookups below give null or false when a parent is missing, so a test may ask for the
    // cover or the report at any moment after launch.
    GameObject* ui() { return w->findRoot("UI"); }
    GameObject* cover() { return ui() ? ui()->findChild("AppInitBg") : nullptr; }
    GameObject* panel() { return ui() ? ui()->findChild("JishaAdsView") : nullptr; }
    AdManager* manager() { return Singleton<AdManager>::existing(*w); }
    AppInit* report() { return manager() ? manager()->gameObject()->getComponent<AppInit>() : nullptr; }
    bool answered() { return report() && report()->isComplete; }
    engine::PreferenceStore& prefs() { return *w->services().prefs; }
    // A request is listed as soon as it has arrived and has status 0 until it is answered. n
    // counts from 1.
    bool serverAnswered(size_t n = 1) {
        auto seen = server->requests();
        return seen.size() >= n && seen[n - 1].status != 0;
    }
};

// An unknown name fails the expectation and returns the configuration all the same.
own_server::ServerConfig preset(const std::string& name) {
    own_server::ServerConfig c;
    std::string error;
    EXPECT_TRUE(own_server::applyPreset(c, name, error)) << error;
    return c;
}

// Compared with the whole request target, so a changed parameter or a changed order fails the
// test.
const char* const kPanelTarget = "/app/zentads.php?appid=com.seasidestudio.villaescape&version=1.0.1&os=Android";

}  // namespace

TEST(AdManager, TheFirstLaunchShowsNoPanelAndTheSecondShowsItOverTheTitle) {
    TitleRig r;
    auto config = preset("jisha");
    config.page.title = "More escapes";
    r.serve(config);

    r.launch();
    ASSERT_NE(r.cover(), nullptr) << "the cover is up from the start";
    EXPECT_TRUE(r.w.logged("AppInitBg を貼り付け"));
    EXPECT_TRUE(r.w.logged("iOSではない"));
    EXPECT_EQ(r.prefs().getInt("OPTIN", -1), 9);
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    r.fast(3);
    EXPECT_TRUE(r.w.logged("******サーバーへの接続SUCESS******"));
    EXPECT_TRUE(r.w.logged("初回起動なので表示しない"));
    EXPECT_TRUE(r.w.logged("自社広告表示しません"));
    EXPECT_EQ(r.panel(), nullptr);
    EXPECT_EQ(r.cover(), nullptr) << "answered and nothing to wait for: the cover fades at the next check";
    // Only the install report went out: the first launch does not even ask for the panel's page.
    EXPECT_EQ(r.server->requests().size(), 1u);
    EXPECT_EQ(r.prefs().getInt("INSTALL", -1), 9);

    r.launch();
    ASSERT_TRUE(r.until([&] { return r.panel() != nullptr; }));
    EXPECT_TRUE(r.w.logged("自社広告表示します"));
    EXPECT_TRUE(r.w.logged("jishaads === __JishaAds"));
    EXPECT_TRUE(r.w.logged("seisei"));
    EXPECT_NE(r.cover(), nullptr) << "the cover waits for the panel's page";
    auto* view = r.panel()->getComponent<JishaAdsView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(r.until([&] { return view->is_load_Complete; }));
    EXPECT_TRUE(r.w.logged("HTMLロード正常終了"));
    ASSERT_TRUE(view->jishaadsview);
    EXPECT_EQ(view->jishaadsview->page().title, "More escapes");
    EXPECT_TRUE(view->jishaadsview->visible());
    // Requests add up over both launches: index 0 is the first launch's report, 1 the second's and
    // 2 the panel page. The second report carries installsend=9, the INSTALL value stored by the
    // first.
    ASSERT_EQ(r.server->requests().size(), 3u);
    EXPECT_NE(r.server->requests()[1].target.find("installsend=9&"), std::string::npos);
    EXPECT_EQ(r.server->requests()[2].target, kPanelTarget);

    r.fast(2.7);
    EXPECT_TRUE(r.w.logged("Webcheck = ロード完了"));
    EXPECT_EQ(r.cover(), nullptr);
    ASSERT_NE(r.panel(), nullptr) << "the panel stays over the title until the player closes it";
    // Taps through the world's pointer at the button's centre instead of calling its handler, so
    // anything lying over the button would make this fail.
    GameObject* close = r.panel()->find("bg/Button");
    ASSERT_NE(close, nullptr);
    engine::Vec2 at = close->toWorld(close->localRect().center());
    r.w->pointerDown(at);
    r.w->pointerUp(at);
    r.frame();
    EXPECT_FALSE(r.panel()->activeSelf()) << "a tap on the close button closes the panel";
}

TEST(AdManager, AnAnswerStartsTheCoversFadeOnTheNextFramesAndTheTitleTakesTapsThrough) {
    TitleRig r;
    r.serve(preset("jisha"));
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    EXPECT_LT(r.w->time(), 0.5) << "the answer came from this machine";
    // Three frames are 0.05 s. A wait that looked at the answer only once a second would not have
    // logged the fade by now.
    r.fast(3.0 / 60);
    ASSERT_TRUE(r.w.logged("削除開始")) << "no one-second step between the answer and the fade";
    ASSERT_NE(r.cover(), nullptr) << "still fading";
    // A miss is fine, and so is a hit on the title; only the cover and what lies under it in the
    // tree must not catch the tap.
    GameObject* hit = r.w->hitTest({0, 0});
    EXPECT_TRUE(!hit || (hit != r.cover() && !hit->isDescendantOf(r.cover())))
        << "a cover on its way out catches no tap";
}

TEST(AdManager, ThePanelsCloseButtonAnswersOnlyAfterItsFirstSecond) {
    TitleRig r;
    r.serve(preset("jisha"));
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    // The first launch stores INSTALL, and the panel comes only on a launch after that.
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.panel() != nullptr; }));
    r.frame();
    GameObject* close = r.panel()->find("bg/Button");
    ASSERT_NE(close, nullptr);
    auto* button = close->getComponent<engine::Button>();
    engine::Vec2 at = close->toWorld(close->localRect().center());
    // With the single frame above this makes 49 frames, about 0.82 s, just short of the button's
    // first second. The 0.3 s further down brings it to 67 frames, about 1.12 s.
    r.fast(0.8);
    EXPECT_FALSE(button->interactable);
    r.w->pointerDown(at);
    r.w->pointerUp(at);
    EXPECT_TRUE(r.panel()->activeSelf()) << "the panel cannot be closed during its first second";
    r.fast(0.3);
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(r.w.logged("webview　クローズボタン有効化します。"));
    r.w->pointerDown(at);
    r.w->pointerUp(at);
    EXPECT_FALSE(r.panel()->activeSelf());
}

TEST(AdManager, ApplyCheckKeepsThePanelAndTheBannersAway) {
    TitleRig r;
    auto config = preset("jisha");
    // An "apply" of "1" in the server's answer is what switches APPLY_CHECK on.
    config.answer["apply"] = "1";
    r.serve(config);
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    // Launches twice because a first launch shows no panel anyway; only on the second does its
    // absence prove that APPLY_CHECK held it back.
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    r.fast(3);
    EXPECT_TRUE(MainController::APPLY_CHECK(*r.w));
    EXPECT_TRUE(r.w.logged("自社表示しません **訳あり APPLY_CHECK"));
    EXPECT_EQ(r.panel(), nullptr);
    EXPECT_EQ(r.cover(), nullptr);
    ASSERT_TRUE(r.manager()->adbanner) << "the ad services start all the same";
    ASSERT_TRUE(r.manager()->videoads);
    auto visible = [&](const char* name) {
        GameObject* strip = r.w->findRoot("AdBanners");
        GameObject* b = strip ? strip->findChild(name) : nullptr;
        return b && b->activeInHierarchy();
    };
    r.manager()->adbanner->BannerShow();
    r.manager()->adbanner->RectBannerShow();
    r.fast(0.1);
    EXPECT_FALSE(visible("StandardBanner"));
    EXPECT_FALSE(visible("RectangleBanner"));
    // Shows that the switch alone kept the banner hidden and not a failed load: the same call
    // works once it is off.
    MainController::setAPPLY_CHECK(*r.w, false);
    r.manager()->adbanner->BannerShow();
    r.fast(0.1);
    EXPECT_TRUE(visible("StandardBanner")) << "the same call shows the banner once the switch is off";
}

TEST(AdManager, AReportThatFailedEndsTheWaitAtOnceAPendingOneIsWaitedForFourSeconds) {
    // Both cases must end in the same state and differ only in when: stillWaitingAt and goneBy are
    // simulated seconds since the launch, and waitingEntries is how often the wait logged itself,
    // once for a failed report and four times for a pending one.
    const struct {
        const char* what;
        bool down;  // else the server answers long after the wait's limit
        double stillWaitingAt;
        double goneBy;
        int waitingEntries;
    } cases[] = {
        {"server down: the failed report ends the wait", true, 0, 1.2, 1},
        {"server slow: the pending answer is waited for", false, 3.8, 5.0, 4},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TitleRig r;
        own_server::ServerConfig config;
        config.down = c.down;
        // Six real seconds. The simulated wait is run through without sleeping, so the answer is
        // still pending when the cover goes.
        config.install.slowSeconds = c.down ? 0 : 6;
        r.serve(config);
        r.launch();
        if (c.down) {
            ASSERT_TRUE(r.until([&] { return r.w.logged("自社サーバーに接続できません"); }));
        } else {
            // Subtracts the time already run, so the check falls at 3.8 s whatever the launch used
            // up. The missing limit key shows that the defaults are written only on giving up.
            r.fast(c.stillWaitingAt - r.w->time());
            EXPECT_NE(r.cover(), nullptr) << "still waiting";
            EXPECT_FALSE(r.prefs().hasKey("PAUSE_LIMIT_SECOUND"));
        }
        r.fast(c.goneBy - r.w->time());
        EXPECT_EQ(r.cover(), nullptr) << "gone by " << c.goneBy << " s";
        EXPECT_TRUE(r.w.logged("******サーバーへの接続不可******"));
        EXPECT_TRUE(r.w.logged("リトライが2回超えたから通信停止 広告作成"));
        EXPECT_TRUE(r.manager()->isAppInit_complete);
        EXPECT_FLOAT_EQ(r.prefs().getFloat("PAUSE_LIMIT_SECOUND", -1), 10);
        EXPECT_FLOAT_EQ(r.prefs().getFloat("MENU_LIMIT_SECOUND", -1), 10);
        EXPECT_EQ(r.prefs().getInt("MENU_LIMIT_COUNT", -1), 3);
        // These keys come with a good answer. hasKey is asked because a default value would hide
        // the difference between "not stored" and "stored".
        for (const char* key : {"ADS_KIDOU", "ADS_IRIGUTI", "ADS_RESTRANT", "IRIGUTI_LIMIT_SECOUND", "INSTALL"})
            EXPECT_FALSE(r.prefs().hasKey(key)) << key;
        EXPECT_EQ(r.w.countEntry("サーバーからのレスポンス待機中"), c.waitingEntries);
        // Without an answer the panel's service and mytenjin are not created, while banners and
        // video ads are.
        EXPECT_EQ(Singleton<JishaAds>::existing(*r.w), nullptr);
        EXPECT_FALSE(r.manager()->mytenjin);
        EXPECT_TRUE(r.manager()->adbanner);
        EXPECT_TRUE(r.manager()->videoads);
    }
}

TEST(AdManager, ABadAnswerIsGivenUpOnLikeNoAnswer) {
    // Each fault changes a copy of the same good preset. invalidData tells the answers that reach
    // the parser and are refused from those given up before it: a 500 and an empty body log no
    // "データが不正". A single decimal value is enough to spoil an otherwise good answer.
    const struct {
        const char* name;
        std::function<void(own_server::ServerConfig&)> fault;
        bool invalidData;
        bool applyCheck;
    } cases[] = {
        {"HTTP 500", [](auto& c) { c.install.fault = own_server::Fault::Http500; }, false, false},
        {"empty body", [](auto& c) { c.install.fault = own_server::Fault::EmptyBody; }, false, false},
        {"malformed JSON", [](auto& c) { c.install.fault = own_server::Fault::MalformedJson; }, true, false},
        {"only apply",
         [](auto& c) {
             // Replaces the whole answer, so the other fields are missing. APPLY_CHECK is set
             // before the gap is noticed, and giving up does not take it back.
             c.answer = {{"apply", "1"}};
         },
         true, true},
        {"decimal iriguti_limit_secound", [](auto& c) { c.answer["iriguti_limit_secound"] = "30.5"; }, true, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleRig r;
        own_server::ServerConfig config = preset("jisha");
        c.fault(config);
        r.serve(config);
        r.launch();
        ASSERT_TRUE(r.until([&] { return r.serverAnswered(); }));
        // The server having answered does not mean that the game has handled it. Thirty frames
        // with 2 ms of sleep each let the answer reach the main loop before the log is read.
        r.paced(0.5);
        EXPECT_EQ(r.w.logged("データが不正"), c.invalidData);
        // Runs on to the fifth simulated second, past the four-second limit and the cover's fade.
        r.fast(5 - r.w->time());
        EXPECT_EQ(r.cover(), nullptr);
        EXPECT_FALSE(r.answered());
        EXPECT_TRUE(r.manager()->isAppInit_complete);
        EXPECT_EQ(MainController::APPLY_CHECK(*r.w), c.applyCheck) << "what the bad answer set stays set";
        EXPECT_FLOAT_EQ(r.prefs().getFloat("PAUSE_LIMIT_SECOUND", -1), 10);
        EXPECT_FLOAT_EQ(r.prefs().getFloat("MENU_LIMIT_SECOUND", -1), 10);
        EXPECT_EQ(r.prefs().getInt("MENU_LIMIT_COUNT", -1), 3);
        EXPECT_FALSE(r.prefs().hasKey("INSTALL"));
        EXPECT_EQ(r.panel(), nullptr);
    }
}

TEST(AdManager, ASlowAnswerArrivesAfterTheGiveUpWhileTheFramesKeepRunning) {
    TitleRig r;
    auto config = preset("normal");
    config.install.slowSeconds = 2.5;
    r.serve(config);
    r.launch();
    // Makes sure the request has reached the server, so that the check below speaks of an answer
    // held back and not of a request still to come.
    ASSERT_TRUE(r.until([&] { return !r.server->requests().empty(); }));
    // Relies on the simulation outrunning the clock: more than 4.5 simulated seconds have to pass
    // before the server's 2.5 real seconds are over.
    ASSERT_TRUE(r.until([&] { return r.cover() == nullptr; }));
    EXPECT_FALSE(r.serverAnswered()) << "the cover went while the server still held the answer";
    EXPECT_GT(r.w->time(), 4.5);
    EXPECT_TRUE(r.manager()->isAppInit_complete);

    // Giving up does not cancel the request. Its answer still fills the preferences, but it brings
    // up no panel.
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    EXPECT_EQ(r.prefs().getInt("INSTALL", -1), 9) << "the late answer is stored all the same";
    EXPECT_EQ(r.prefs().getInt("ADS_KIDOU", -1), 1);
    EXPECT_EQ(r.panel(), nullptr);
}

TEST(AdManager, ASlowPanelPageIsSettledByTheThreeSecondTimeOut) {
    TitleRig r;
    auto config = preset("jisha");
    // Four real seconds, while the three-second time-out is counted in simulated time; the frames
    // below run without sleeping and get there first.
    config.panel.slowSeconds = 4;
    r.serve(config);
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.panel() != nullptr; }));
    auto* view = r.panel()->getComponent<JishaAdsView>();
    r.fast(2.5 - r.w->time());
    EXPECT_NE(r.cover(), nullptr);
    EXPECT_FALSE(r.manager()->isWebviewComplete);
    // Goes from 2.5 to 3.1 s, just across the time-out. The cover is not checked yet, because it
    // leaves only at the next check and after its fade, for which the 1.6 s below leave room.
    r.fast(0.6);
    EXPECT_TRUE(r.w.logged("タイムアウト Webview チェック終了"));
    EXPECT_TRUE(r.manager()->isWebviewComplete);
    r.fast(1.6);
    EXPECT_EQ(r.cover(), nullptr) << "the cover goes at the next check after the time-out";
    EXPECT_FALSE(view->is_load_Complete) << "the page is still on its way";

    // Closing the panel while its page loads ends the wait for it.
    r.fast(0.5);
    view->WebViewClose();
    r.fast(0.3);
    EXPECT_TRUE(Singleton<JishaAds>::existing(*r.w)->is_Check_load);
}

TEST(AdManager, ASecondManagerRemovesItselfAndOutsideTheTitleAdsStartDirectly) {
    TitleRig r;
    own_server::ServerConfig config;
    // A server that is down ends the start-up early, so the five seconds below leave the first
    // manager finished and its cover gone before the title is loaded again.
    config.down = true;
    r.serve(config);
    r.launch();
    AdManager* first = r.manager();
    ASSERT_NE(first, nullptr);
    r.fast(5);
    // Loads the scene into the same world, unlike launch(), so the first manager is still there
    // when the scene brings its own. Objects are counted as well, because manager() would return
    // the first one even if the second had stayed.
    r.w->loadScene("TitleScene");
    r.fast(0.5);
    EXPECT_EQ(r.manager(), first);
    int managers = 0;
    r.w->forEachObject([&](GameObject& o) { managers += o.getComponent<AdManager>() ? 1 : 0; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(r.cover(), nullptr) << "no second cover";

    TitleRig other;
    other.w.scenes->files["Elsewhere"] =
        R"({"objects": [{"name": "AdManager", "components": [{"type": "AdManager"}]}]})";
    other.launch("Elsewhere");
    other.fast(0.2);
    EXPECT_EQ(other.report(), nullptr) << "no install report outside the title";
    // Goes through all objects instead of asking cover(): this scene has no "UI" root, so cover()
    // would be null even if a cover had been made.
    int covers = 0;
    other.w->forEachObject([&](GameObject& o) { covers += o.name() == "AppInitBg" ? 1 : 0; });
    EXPECT_EQ(covers, 0) << "no cover outside the title";
    EXPECT_TRUE(other.w.logged("広告SDKのインスタンスを作成します"));
    EXPECT_TRUE(other.manager()->adbanner);
    EXPECT_TRUE(other.manager()->videoads);
}

// What the install report learnt of the network is what the ending's panel asks about later.
TEST(AdManager, TheInstallReportsOutcomeIsTheDevicesReachability) {
    // The rig is built anew for each round, because what the system service has learnt would
    // otherwise carry over from the round before.
    for (bool down : {true, false}) {
        SCOPED_TRACE(down ? "server down" : "server up");
        TitleRig r;
        own_server::ServerConfig config;
        config.down = down;
        r.serve(config);
        EXPECT_TRUE(r.system->internetReachable()) << "nothing learnt yet";
        r.launch();
        // With the server down, the failure entry alone ends the wait. With it up, the entry for
        // sending comes too early, so the server's answer is awaited as well.
        ASSERT_TRUE(r.until([&] {
            return r.w.logged(down ? "自社サーバーに接続できません" : "自社サーバーへリクエスト送信") &&
                   (down || r.serverAnswered());
        }));
        r.paced(0.5);
        EXPECT_EQ(r.system->internetReachable(), !down);
    }
}

// A panel page that cannot be had closes the panel: no error box over the game.
TEST(AdManager, APanelPageErrorClosesThePanel) {
    TitleRig r;
    auto config = preset("jisha");
    // Only the panel's page fails. The install report stays good, otherwise the second launch
    // would not get as far as the panel.
    config.panel.fault = own_server::Fault::Http500;
    r.serve(config);
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    r.launch();
    ASSERT_TRUE(r.until([&] { return r.panel() != nullptr; }));
    auto* view = r.panel()->getComponent<JishaAdsView>();
    ASSERT_NE(view, nullptr);
    // A failed page also sets is_load_Complete, so the start-up does not wait for it any longer.
    ASSERT_TRUE(r.until([&] { return view->is_load_Complete; }));
    EXPECT_TRUE(r.w.logged("インターネット接続がない"));
    EXPECT_FALSE(r.panel()->activeSelf());
    ASSERT_TRUE(view->jishaadsview);
    EXPECT_FALSE(view->jishaadsview->visible()) << "no page, no error text in its place";
}

// Switched on, the title's start-up begins with the shipped opt-in panel: looked at 0.1 s after
// it shows and every half second after that, and only once the player has answered it does the
// panel go and the ad start-up (cover, consent, install report) begin.
TEST(AdManager, TheOptinWindowHoldsTheStartUpUntilThePlayerAnswersIt) {
    TitleRig r;
    r.w.scenes->files["OptinTutorial"] = content("OptinTutorial");
    std::string title = r.w.scenes->files["TitleScene"];
    const std::string plain = R"({"type": "AdManager"})";
    // The text searched for must match the shipped scene exactly. Without this check a changed
    // scene would hand npos to replace, which throws.
    ASSERT_NE(title.find(plain), std::string::npos);
    title.replace(title.find(plain), plain.size(), R"({"type": "AdManager", "showOptinWindow": true})");
    r.w.scenes->files["TitleScene"] = title;
    r.serve(preset("jisha"));
    r.launch();

    GameObject* panel = r.ui()->findChild("OptinTutorial");
    ASSERT_NE(panel, nullptr) << "the panel is under UI";
    EXPECT_EQ(panel->localPosition(), (engine::Vec3{0, 0, 0}));
    ASSERT_NE(panel->getComponent<OptinTutolial>(), nullptr);
    EXPECT_EQ(r.cover(), nullptr) << "the start-up waits for the panel";
    // With the frame run by launch these are four frames, about 0.07 s, so the first look is still
    // to come.
    r.fast(0.05);
    EXPECT_FALSE(r.w.logged("オプトインチュートリアル未完了")) << "the first look is after 0.1 s";
    // Makes 70 frames in all, about 1.17 s: the looks at 0.1, 0.6 and 1.1 s are over and the one
    // at 1.6 s is not.
    r.fast(1.1);
    EXPECT_EQ(r.w.count("オプトインチュートリアル未完了"), 3) << "at 0.1, 0.6 and 1.1 s";
    EXPECT_FALSE(r.w.logged("AppInitBg を貼り付け"));
    EXPECT_FALSE(r.w.logged("iOSではない"));
    EXPECT_EQ(r.prefs().getInt("OPTIN", -1), -1);

    GameObject* button = panel->findChild("Button");
    ASSERT_NE(button, nullptr);
    engine::Vec2 at = button->toWorld(button->localRect().center());
    r.w->pointerDown(at);
    r.w->pointerUp(at);
    // The tap is noticed only at the next look. Thirty frames more reach about 1.67 s, just past
    // the one at 1.6 s, and leave a few frames for the cover and the consent step.
    r.fast(0.5);
    EXPECT_TRUE(r.w.logged("オプトインチュートリアル完了"));
    EXPECT_EQ(r.ui()->findChild("OptinTutorial"), nullptr) << "the panel is destroyed";
    EXPECT_TRUE(r.w.logged("AppInitBg を貼り付け"));
    EXPECT_NE(r.cover(), nullptr);
    EXPECT_EQ(r.prefs().getInt("OPTIN", -1), 9) << "the consent step ran";
    ASSERT_TRUE(r.until([&] { return r.answered(); }));
    r.fast(3);
    EXPECT_TRUE(r.w.logged("******サーバーへの接続SUCESS******"));
    EXPECT_EQ(r.cover(), nullptr) << "and the start-up ends as without the panel";
}
