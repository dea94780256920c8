#include "app/game_app.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/ad_network.h"
#include "platform/audio_backend.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/text_table.h"

namespace {

// Seconds from the minimum date-time value (0001-01-01) to 1970-01-01.
constexpr double kUnixEpoch = 62135596800.0;

class SimulatedClock : public engine::WallClock {
public:
    // Headless runs start on a fixed instant: 2026-04-01 10:00 local time.
    engine::DateTime now() const override { return {kUnixEpoch + 1775037600.0 + elapsed_}; }
    void advance(double s) override { elapsed_ += s; }

private:
    double elapsed_ = 0;
};

class SystemClock : public engine::WallClock {
public:
    engine::DateTime now() const override {
        auto t = std::chrono::system_clock::now();
        double sinceEpoch = std::chrono::duration<double>(t.time_since_epoch()).count();
        std::time_t secs = std::chrono::system_clock::to_time_t(t);
        std::tm local{};
        localtime_r(&secs, &local);
        return {kUnixEpoch + sinceEpoch + static_cast<double>(local.tm_gmtoff)};
    }
};

class BundleScenes : public engine::SceneSource {
public:
    explicit BundleScenes(std::shared_ptr<const engine::ResourceBundle> b) : bundle_(std::move(b)) {}
    std::optional<std::string> sceneText(const std::string& name) const override {
        return bundle_ ? bundle_->text("scenes/" + name) : std::nullopt;
    }

private:
    std::shared_ptr<const engine::ResourceBundle> bundle_;
};

}  // namespace

GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
    engine::Log::setRecorder([this](std::string_view e) {
        std::lock_guard lock(logMutex_);
        log_.add(e);
    });
}

GameApp::~GameApp() {
    world_.reset();
    engine::Log::setRecorder({});
}

engine::Result<engine::ResourceBundle> GameApp::openResources() const {
    return engine::ResourceBundle::open(options_.assets / "myresources");
}

void GameApp::openResourcesInBackground() {
    pendingResources_ =
        engine::BackgroundResult<engine::Result<engine::ResourceBundle>>([this] { return openResources(); });
}

bool GameApp::prepare(std::string& error) {
    // A class registered with a base that is not there would play on without every operation
    // it inherits, and fail only where the player meets one: such a build does not start.
    if (auto problems = engine::Registry::instance().verify(); !problems.empty()) {
        error = "the game's classes are registered wrongly:";
        for (const std::string& p : problems) error += "\n  " + p;
        return false;
    }
    engine::Result<engine::ResourceBundle> opened =
        pendingResources_.pending() ? pendingResources_.take() : openResources();
    if (!opened) {
        // The scenes, faces and settings are all in it: without it there is nothing to wait
        // for and nothing to draw, so the player is told plainly instead.
        engine::Log::write("the game cannot start: " + opened.error().message());
        error =
            "The game's files could not be opened, so it cannot start. Installing the game again "
            "should mend it.\n(" +
            opened.error().message() + ")";
        return false;
    }
    resources_ = std::make_shared<const engine::ResourceBundle>(std::move(*opened));
    texts_ = engine::loadTextTables(*resources_);
    settings_ = std::make_shared<engine::Settings>();
    if (auto text = resources_->text("settings")) {
        if (auto loaded = settings_->loadJson(*text); !loaded)
            engine::Log::write("shipped settings ignored: " + loaded.error().message());
    }
    if (!options_.settingsFile.empty()) {
        std::ifstream in(options_.settingsFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        engine::Result<void> loaded = in ? settings_->loadJson(ss.str()) : engine::Result<void>();
        if (!in || !loaded) {
            error = "cannot read the settings " + options_.settingsFile.string() +
                    (loaded ? "" : ": " + loaded.error().message());
            return false;
        }
    }
    if (!options_.server.empty()) settings_->set("SERVER_URL", options_.server);
    // A headless run reaches our server only when it is named: anything else must not leave
    // the machine (the install report then fails at once and retries, as offline).
    else if (options_.headless) settings_->set("SERVER_URL", "none");
    auto ads = engine::readAdNetworkConfig(options_.adsConfig, &error);
    if (!ads) return false;
    adsConfig_ = *ads;
    // The sound device and the system's services belong to the process, not to one launch.
    audio_ = engine::makeAudioBackend(options_.headless);
    system_ = engine::makeSystemServices(options_.headless, settings_);
    if (options_.headless) clock_ = std::make_shared<SimulatedClock>();
    else clock_ = std::make_shared<SystemClock>();
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + options_.dataDir.string() + ": " + ec.message();
        return false;
    }
    return true;
}

void GameApp::launch() {
    {
        std::lock_guard lock(logMutex_);
        launchLogStart_ = log_.total();
    }
    engine::Services s;
    s.clock = clock_;
    s.prefs = std::make_shared<engine::PreferenceStore>(options_.dataDir / "preferences.json");
    s.scenes = std::make_shared<BundleScenes>(resources_);
    s.settings = settings_;
    s.resources = resources_;
    s.audio = audio_;
    s.system = system_;
    s.texts = std::make_shared<engine::PlayerTexts>(
        texts_, engine::playerLanguage(*s.prefs, options_.deviceLanguage.value_or(engine::deviceLanguage())));
    // A fresh network each launch, as a restarted process would have.
    s.ads = std::make_shared<engine::AdNetwork>(adsConfig_, options_.seed);
    s.dataDir = options_.dataDir;
    s.streamingAssets = options_.assets;
    s.headless = options_.headless;
    // Scripted runs keep the log to themselves unless asked to print it.
    const char* printLog = std::getenv("VILLA_LOG");
    s.printLog = options_.script.empty() || (printLog && std::string(printLog) == "1");
    world_ = std::make_unique<engine::World>(std::move(s));
    world_->services().http = std::make_shared<engine::HttpClient>(world_->poster());
    world_->loadScene("BootScene");
}

void GameApp::relaunch() {
    world_.reset();
    launch();
}

void GameApp::frame(double seconds) {
    world_->frame(seconds, seconds);
    if (!options_.headless) return;
    // Simulated time runs far ahead of the threads that answer the game. The ad network's
    // thread catches up after every frame, so a scripted run sees its results on the same
    // frame each time; while a request is out the frames slow to a few hundred a second, so a
    // server on this machine answers within the game's own waits, as it would in real time.
    const engine::Services& s = world_->services();
    if (s.ads) s.ads->drain();
    if (s.http && s.http->busy()) engine::yieldToBackground(0.002);
}

std::vector<std::string> GameApp::logSince(size_t from) const {
    std::lock_guard lock(logMutex_);
    return log_.since(std::max(from, launchLogStart_));
}

size_t GameApp::logSize() const {
    std::lock_guard lock(logMutex_);
    return log_.total();
}
