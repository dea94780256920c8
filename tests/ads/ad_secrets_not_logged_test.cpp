// The ad unit identifiers, the ad network's app keys and the attribution key identify the
// studio's accounts: whatever the game does with its ads, none of them may reach the log.
// The whole game runs on the shipped settings against our own server, and every log entry
// of the run, across a relaunch, is searched for every one of those values.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "own-server/own_server.h"
#include "platform/ad_network.h"
#include "platform/log.h"
#include "support/headless_game.h"

namespace {

const std::filesystem::path kSettings = std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "settings.json";

struct Secret {
    std::string key, value;
};

bool isSecretKey(const std::string& key) {
    return key.find("_UNIT_") != std::string::npos || key.rfind("ADS_APP_KEY_", 0) == 0 || key == "ATTRIBUTION_KEY";
}

std::vector<Secret> secretsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<Secret> out;
    const nlohmann::json settings = nlohmann::json::parse(ss.str());
    for (auto it = settings.begin(); it != settings.end(); ++it)
        if (isSecretKey(it.key())) out.push_back({it.key(), it.value().get<std::string>()});
    return out;
}

// Every entry, from any thread and any launch, for as long as it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Log::setRecorder({});
        engine::Log::setRecorder([this](std::string_view e) {
            {
                std::lock_guard lock(mutex_);
                entries_.emplace_back(e);
            }
            if (previous_) previous_(e);
        });
    }
    ~LogCapture() { engine::Log::setRecorder(std::move(previous_)); }
    std::vector<std::string> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    engine::Log::Recorder previous_;
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

struct AdRun {
    const char* name;
    const char* ads;  // the ad network's behaviour
    const char* script;
    // Proof that the run went where it should, beyond the script's own checks.
    std::vector<std::string> mustLog;
};
void PrintTo(const AdRun& run, std::ostream* os) { *os << run.name; }

// Every kind of ad loaded and shown: the start-up interstitial, the banner, the menu's
// rectangle, the hint's rewarded video, the own-company panel of the second launch; the
// attribution starter on both launches.
const char* const kEveryAdShown = R"(
expect scene TitleScene
expect pref INSTALL 9
tap StartBtn
expect scene Game
expect active AdCard
wait 6
tap AdClose
expect inactive AdCard
tap ChapterWindow
expect active StandardBanner
tap MenuBtn
expect active RectangleBanner
tap CloseBtn
expect inactive MenuWindow
tap HintBtn
expect active HintWindow/Hint/box
tap yesbtn
expect active AdCard
wait 6
tap AdClose
expect log REWARD_RESULT === SUCESS
tap b4
expect inactive HintWindow
relaunch
expect scene TitleScene
expect active JishaAdsView
expect log HTMLロード正常終了
wait 2
tap JishaAdsView/bg/Button
expect inactive JishaAdsView
)";

// The same ads refused by the network: what the game logs of the network's answers.
const char* const kEveryAdRefused = R"(
expect scene TitleScene
expect pref INSTALL 9
tap StartBtn
expect scene Game
wait 3
tap ChapterWindow
tap MenuBtn
tap CloseBtn
tap HintBtn
tap yesbtn
expect active HintErrWindow
tap OkBtn
background 11
wait 3
)";

class AdSecretsNotLogged : public testing::TestWithParam<AdRun> {};

TEST_P(AdSecretsNotLogged, WhileTheGameLoadsAndShowsItsAds) {
    const AdRun& run = GetParam();
    const std::vector<Secret> secrets = secretsOf(kSettings);
    // A settings file without the values would make the search below pass on nothing.
    for (const char* key : {"INTERSTITIAL_UNIT_ANDROID", "REWARD_UNIT_ANDROID", "BANNER_UNIT_ANDROID",
                            "RECT_BANNER_UNIT_ANDROID", "ATTRIBUTION_KEY"}) {
        auto found = std::find_if(secrets.begin(), secrets.end(), [&](const Secret& s) { return s.key == key; });
        ASSERT_NE(found, secrets.end()) << key << " is missing from " << kSettings;
        ASSERT_FALSE(found->value.empty()) << key;
    }

    own_server::ServerConfig config;
    config.answer["tenjin"] = "1";
    config.answer["jisha_webview"] = "1";
    own_server::OwnServer server(config);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;

    testing_support::TestWorld scratch;
    AppOptions o = testing_support::headlessGameIn(scratch);
    const auto adsFile = scratch.folder / "ads.json";
    std::ofstream(adsFile) << run.ads;
    o.settingsFile = kSettings;
    o.server = server.baseUrl();
    o.adsConfig = adsFile;

    std::vector<std::string> log;
    {
        GameApp app(o);
        LogCapture capture;
        ASSERT_TRUE(app.prepare(error)) << error;
        app.launch();
        // Frames take real time, as on a phone, so that the server, the web view and the ad
        // network's thread keep pace with the simulated clock however busy the machine is.
        AutoplayRunner runner(app, {}, [] {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            return true;
        });
        std::string failure;
        EXPECT_TRUE(runner.run(parseScript(run.script), failure)) << failure;
        app.world().services().ads->drain();
        log = capture.entries();
    }

    for (const std::string& part : run.mustLog) {
        bool seen = std::any_of(log.begin(), log.end(),
                                [&](const std::string& e) { return e.find(part) != std::string::npos; });
        EXPECT_TRUE(seen) << "the run never logged \"" << part << "\"";
    }
    for (const std::string& entry : log)
        for (const Secret& s : secrets)
            EXPECT_EQ(entry.find(s.value), std::string::npos) << s.key << " logged in: " << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AdSecretsNotLogged,
    testing::Values(
        AdRun{"shown",
              "{}",
              kEveryAdShown,
              {"MyTenjin: アトリビューションに接続しました。", "インタースティシャル表示しました。",
               "リワードビューが開いた"}},
        AdRun{"loads_fail",
              R"({"interstitial": {"loadFailure": 1}, "rewarded": {"fill": 0}, "banner": {"loadFailure": 1}})",
              kEveryAdRefused,
              {"MyTenjin: アトリビューションに接続しました。", "リワード広告の読み込みに失敗しました。",
               "広告の読み込みに失敗すると呼び出されます", "OnAdFailedToLoad"}},
        AdRun{"shows_fail",
              R"({"interstitial": {"showFailure": 1}, "rewarded": {"showFailure": 1}})",
              kEveryAdRefused,
              {"リワード広告の表示に失敗しました。", "INTERSTITIAL_RESULT === FAILED"}}),
    [](const testing::TestParamInfo<AdRun>& info) { return std::string(info.param.name); });

}  // namespace
