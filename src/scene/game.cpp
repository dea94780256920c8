/*
 * Wires the scene at start, tracks which area is in view, and counts time spent in the background
 * until an interstitial is due. Start picks the music and registers this object as delegate before
 * an advert check can return early. Pausing stamps a time, regaining focus adds the absence to
 * total_sec, and once the limit is passed Showwaitadview resets the counter and opens the overlay.
 * Both advert paths test interstitialReady first and end in showOverlay.
 */
#include "scene/game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "hints/hint_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/number_chars.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"
#include "scene/abcdefg.h"
#include "scene/game_controller.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"
#include "sound/sound_manager.h"

namespace {

void logEntry(const std::string& operation, const std::string& message) {
    engine::Log::write("Game/" + operation + ": " + message);
}

std::string numberText(float v) {
    char buf[32];
    auto end = engine::toChars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// Whole seconds, truncated toward zero, held to the 32-bit range.
std::int64_t wholeSeconds(double seconds) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    // NaN is caught first because clamp would pass it through and converting it to an integer is
    // undefined. Otherwise 59.9 gives 59, -0.5 gives 0 and 3e9 gives 2147483647.
    if (std::isnan(seconds)) return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(seconds, kMin, kMax)));
}

// Adds to the counter without leaving the 32-bit range.
int saturatingAdd(int total, std::int64_t add) {
    // The sum is made in 64 bits so it cannot overflow before the clamp: 2147483600 plus 100 is
    // held at 2147483647.
    std::int64_t sum = static_cast<std::int64_t>(total) + add;
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max());
    return static_cast<int>(sum);
}

// The ad service is not created from here: the focus callbacks run while the engine walks the
// scene, and a service that does not exist yet has nothing loaded anyway.
bool interstitialReady(engine::World& world) {
    VideoAds* ads = Singleton<VideoAds>::existing(world);
    return ads && ads->isAvailable_Interstitial();
}

const std::string kBaseScreens[] = {"A", "B", "C", "D"};
// Must match the length of kBaseScreens; OnEndTransMove also uses it as the offset from the first
// indoor page to its setting.
constexpr int kBaseScreenCount = 4;

}  // namespace

void Game::Start() {
    engine::Log::write("Game Start");

    std::string entrance;
    if (queryManager) entrance = queryManager->GetObjectData("a_window_input_box");
    else logEntry("Start", "（例外）queryManagerがありません。");
    // Only the answer NOT_OPEN selects mainbgm; any other answer, or no queryManager, selects
    // mainbgm2.
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world()))
        sound->playBGM(entrance == "NOT_OPEN" ? "mainbgm" : "mainbgm2");

    if (screenController) screenController->screenDelegate = this;
    if (upwinController) upwinController->upwinDelegate = this;

    const auto& prefs = world().services().prefs;
    ads_kidou = prefs ? prefs->getInt("ADS_KIDOU", MainController::Ads_kidou) : MainController::Ads_kidou;
    engine::Log::write("ads_kidou === " + std::to_string(ads_kidou));
    // Only a stored or default value of 1 goes on to the start-up interstitial.
    if (ads_kidou != 1) return;
    engine::Log::write("起動ads表示します。");
    if (MainController::APPLY_CHECK(world())) return;
    if (!interstitialReady(world())) {
        engine::Log::write("インタースティシャル動画在庫なし");
        return;
    }
    showOverlay();
}

// Each delegate pointer is cleared only while it still names this object, so one installed by
// another component in the meantime is kept.
void Game::OnDestroy() {
    // The controllers hold plain pointers to their delegate.
    if (screenController && screenController->screenDelegate == this) screenController->screenDelegate = nullptr;
    if (upwinController && upwinController->upwinDelegate == this) upwinController->upwinDelegate = nullptr;
}

void Game::showOverlay() {
    engine::GameObject* overlay = WaitAdView.get();
    auto* wait = overlay ? overlay->getComponent<WaitAdview>() : nullptr;
    if (!wait) {
        logEntry("Showwaitadview", "（例外）WaitAdViewにWaitAdviewがアタッチされていません。");
        return;
    }
    overlay->setActive(true);
    wait->StartPauseAds();
}

// ---------------------------------------------------------------- the visible area

void Game::OnBeginTransMove(ScreenController* /*controller*/, int /*index*/) {}

// index counts pages within the group on show, while settings lists both groups one after the
// other. With a page from A to D active, index 1 reads settings[1]; with none active it becomes 5
// and reads settings[5]. The range is tested before and after the shift, so with seven settings an
// indoor index of 3 becomes 7 and is ignored.
void Game::OnEndTransMove(ScreenController* controller, int index) {
    ScreenController* screens = controller ? controller : screenController.get();
    if (!screens) return;
    const auto& settings = screens->settings;
    const int count = static_cast<int>(settings.size());
    if (index < 0 || index >= count) return;

    engine::GameObject* strip = Screen.get();
    auto* rect = strip ? strip->getComponent<engine::ScrollRect>() : nullptr;
    engine::GameObject* content = rect ? rect->content.get() : nullptr;
    if (!content) {
        logEntry("OnEndTransMove", "（例外）Screenのcontentがありません。");
        return;
    }
    bool outdoorInView = false;
    for (auto& page : content->children())
        for (const auto& name : kBaseScreens)
            if (page->name() == name && page->activeSelf()) outdoorInView = true;
    // The indoor group's pages 0, 1, 2 are the settings of "E", "F", "G".
    if (!outdoorInView) index += kBaseScreenCount;
    if (index >= count) return;

    // The name is passed on even when the page turns out to have no ABCDEFG; only OnShowScreen
    // depends on that component.
    if (upwinController) upwinController->setCurrentScreen(settings[index].name);
    engine::GameObject* page = settings[index].obj.get();
    if (auto* area = page ? page->getComponent<ABCDEFG>() : nullptr) area->OnShowScreen();
    else
        logEntry("OnEndTransMove",
                 "（例外）スクリーン「" + settings[index].name + "」にエリアのコントローラーがありません。");
}

void Game::OnBeginPush(UpwinController* /*c*/) {}
void Game::OnCompletePush(UpwinController* /*c*/) {}
void Game::OnFailedPush(UpwinController* /*c*/) {}
void Game::OnBeginPop(UpwinController* /*c*/) {}
void Game::OnCompletePop(UpwinController* /*c*/) {}
void Game::OnFailedPop(UpwinController* /*c*/) {}

// ---------------------------------------------------------------- the background counter

void Game::OnApplicationPause(bool pauseStatus) {
    // Coming back from a pause is ignored here because OnApplicationFocus closes the interval.
    if (!pauseStatus) return;
    engine::Log::write("OnApplicationPause バックグラウンドに移行しました");
    pause_time = world().now();
}

void Game::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) return;
    engine::Log::write("OnApplicationFocus フォーカスが戻りました");
    engine::DateTime now = world().now();
    focus_time = now;
    span = now - pause_time;
    // Absences add up: with a limit of 60, returns after 40 and then 30 seconds give totals of 40
    // and 70, and the second passes the limit. A total equal to the limit does not.
    total_sec = saturatingAdd(total_sec, wholeSeconds(span));
    pause_time = now;
    engine::Log::write("現在カウント中です === " + std::to_string(total_sec) + "秒経過");

    if (pauseLimit() < static_cast<double>(total_sec)) {
        VideoAds* ads = Singleton<VideoAds>::existing(world());
        // While a rewarded video plays the total is left alone, so the time counted so far still
        // stands at the next return to the app.
        if (!ads || ads->isRewardStat != VideoAds::REWARD_PLAY_STAT::PLAYING) Showwaitadview();
        else engine::Log::write("現在リワード再生中なのでインステの再生を中止します。");
    }
}

// Read from the preferences at each call, so a stored change counts at the next return.
float Game::pauseLimit() {
    const auto& prefs = world().services().prefs;
    return prefs ? prefs->getFloat("PAUSE_LIMIT_SECOUND", MainController::PAUSELIMITSECOUND)
                 : MainController::PAUSELIMITSECOUND;
}

void Game::Showwaitadview() {
    engine::Log::write("バックグラウンドに落ちて" + numberText(pauseLimit()) + "秒経過したのでインステ動画を出す");
    // Without a loaded interstitial the counter is kept, so the next return to the app can try
    // again.
    if (!interstitialReady(world())) {
        engine::Log::write("インタースティシャル動画在庫なし");
        return;
    }
    focus_time = engine::DateTime::minValue();
    total_sec = 0;
    pause_time = engine::DateTime::minValue();
    showOverlay();
}

void Game::OnApplicationQuit() { engine::Log::write("OnApplicationQuit"); }

namespace {
const engine::ClassRegistration<Game> reg("Game", "Component", [](auto& c) {
    c.field("total_sec", &Game::total_sec);
    c.field("WaitAdView", &Game::WaitAdView);
    c.field("ads_kidou", &Game::ads_kidou);
    c.inject("gameController", &Game::gameController);
    c.inject("itemController", &Game::itemController);
    c.inject("hintController", &Game::hintController);
    c.inject("upwinController", &Game::upwinController);
    c.inject("upitemController", &Game::upitemController);
    c.inject("screenController", &Game::screenController);
    c.inject("queryManager", &Game::queryManager, "QueryManager");
    c.inject("Screen", &Game::Screen);
    c.inject("UpWindow", &Game::UpWindow);
    c.inject("UpItem", &Game::UpItem);
    c.method("Showwaitadview", &Game::Showwaitadview);
});
}  // namespace
