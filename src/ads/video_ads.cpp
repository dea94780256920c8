/*
 * Loads, shows and reloads a rewarded and an interstitial ad and reports their results to
 * listeners. Awake claims the singleton, captures what post needs, then requests both ads. Network
 * callbacks record their result and use post to move work on sound, ad objects and listeners to
 * the main loop. A closed or failed show leads to a new ad object, while failed loads go through a
 * retry plan shared in form by both kinds. A reward counts as a success only when reward and close
 * have both arrived, and rewardMutex_ guards those marks.
 */
#include "ads/video_ads.h"

#include <string>

#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/ad_network.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace {
constexpr int kImmediateRetries = 5;
constexpr double kRetryPause = 10;

void log(const std::string& entry) { engine::Log::write(entry); }
}  // namespace

// Lets one pair of functions, retry and retryAfterPause, serve both ad kinds. Member pointers name
// the counter, the load function and the pause coroutine, and the strings are the log lines.
struct VideoAds::RetryPlan {
    std::atomic<int> VideoAds::*count;
    void (VideoAds::*init)();
    engine::Routine (VideoAds::*pause)();
    const char* retrying;
    const char* stopping;
    const char* resuming;
};

// The pause entry must lead to a coroutine using this same plan, as RewardRetry10 does; otherwise
// the wrong counter would be reset after the pause.
const VideoAds::RetryPlan VideoAds::kRewardRetry{
    &VideoAds::retrycnt,
    &VideoAds::VideoRewardInit,
    &VideoAds::RewardRetry10,
    "リワード広告の読み込みに失敗しているのでリトライ === 回数",
    "リワード広告の読み込み　リトライが5回を超えたので読み込み停止します。",
    "リワード 読み込み停止から10秒経過したので再度リクエストします。"};

const VideoAds::RetryPlan VideoAds::kInterRetry{
    &VideoAds::interretrycnt,
    &VideoAds::InterstitialInit,
    &VideoAds::InterRetry10,
    "インタースティシャル広告の読み込みに失敗しているのでリトライ === 回数",
    "インタースティシャル広告の読み込み　リトライが5回を超えたので読み込み停止します。",
    "インタースティシャル読み込み停止から10秒経過したので再度リクエストします。"};

VideoAds::VideoAds() = default;

// The ads are released in the body, before any member is destroyed, so a callback still finishing
// finds the mutex, the counters and the poster alive.
VideoAds::~VideoAds() {
    // Detaching waits for a running callback, so none of them outlives this service.
    rewardedAd.reset();
    interstitial.reset();
}

// Returns a copy taken under the lock, so its marks all belong to the same moment.
RewardState VideoAds::rewardState() const {
    std::lock_guard lock(rewardMutex_);
    return rewardState_;
}

void VideoAds::Awake() {
    if (!Singleton<VideoAds>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
    // poster_ and self_ must be set before VideoAdsInit, because the callbacks of the first load
    // already use both through post.
    poster_ = world().poster();
    self_ = refAs<VideoAds>();
    log("動画初期化");
    VideoAdsInit();
}

// Queues a step for the main loop. The reference is resolved only when the step runs, so steps
// still queued after this component is destroyed are dropped.
void VideoAds::post(std::function<void(VideoAds&)> step) {
    poster_([self = self_, step = std::move(step)] {
        if (VideoAds* v = self.get()) step(*v);
    });
}

void VideoAds::pauseSound() {
    if (SoundManager* s = Singleton<SoundManager>::Instance(world())) s->HoldForAd(true);
}

void VideoAds::resumeSound() {
    if (SoundManager* s = Singleton<SoundManager>::Instance(world())) s->HoldForAd(false);
}

// ---------------------------------------------------------------- operations

bool VideoAds::isAvailable_Reward() {
    if (!rewardedAd || !rewardedAd->isLoaded()) return false;
    log("リワード再生できます === isAvailable_Reward");
    return true;
}

void VideoAds::RewardShow(engine::World& world) {
    VideoAds* v = Singleton<VideoAds>::Instance(world);
    if (!v) return;
    {
        std::lock_guard lock(v->rewardMutex_);
        // Marks left from an earlier show are cleared before the new one starts; otherwise an old
        // reward mark could pair with the new close, or an old failure could block the result.
        v->rewardState_ = {};
    }
    if (v->rewardedAd) v->rewardedAd->show();
}

bool VideoAds::isAvailable_Interstitial() { return interstitial && interstitial->isLoaded(); }

void VideoAds::InterstitialShow(engine::World& world) {
    log("インタースティシャル動画再生します");
    VideoAds* v = Singleton<VideoAds>::Instance(world);
    if (!v) return;
    if (v->interstitial) v->interstitial->show();
    v->post([](VideoAds& v) { v.pauseSound(); });
}

void VideoAds::VideoAdsInit() {
    VideoRewardInit();
    InterstitialInit();
}

void VideoAds::VideoRewardInit() {
    engine::AdNetwork* net = world().services().ads.get();
    if (!net) {
        log("広告ネットワークがないためリワード広告を読み込めません");
        return;
    }
    rewardedAd = net->createRewarded(MainController::setting(world(), engine::adSettingKey("REWARD_UNIT")));
    // Events are attached before load, so a quick answer is not lost. The callbacks hold a plain
    // this, which is why the destructor must release the ads first.
    rewardedAd->setEvents({
        .loaded = [this] { HandleRewardedAdLoaded(); },
        .failedToLoad = [this](const engine::AdError& e) { HandleRewardedAdFailedToLoad(e); },
        .opening = [this] { HandleRewardedAdOpening(); },
        .closed = [this] { HandleRewardedAdClosed(); },
        .failedToShow = [this](const engine::AdError& e) { HandleRewardedAdFailedToShow(e); },
        .rewardEarned = [this] { HandleUserEarnedReward(); },
    });
    rewardedAd->load();
}

void VideoAds::InterstitialInit() {
    // Released before the network test, so without a network the pointer is null and
    // isAvailable_Interstitial answers false.
    interstitial.reset();
    engine::AdNetwork* net = world().services().ads.get();
    if (!net) {
        log("広告ネットワークがないためインタースティシャル広告を読み込めません");
        return;
    }
    interstitial = net->createInterstitial(MainController::setting(world(), engine::adSettingKey("INTERSTITIAL_UNIT")));
    interstitial->setEvents({
        .loaded = [this] { HandleOnAdLoaded(); },
        .failedToLoad = [this](const engine::AdError& e) { HandleOnAdFailedToLoad(e); },
        .opening = [this] { HandleOnAdOpened(); },
        .closed = [this] { HandleOnAdClosed(); },
        .failedToShow = [this](const engine::AdError& e) { HandleOnAdFailedToShow(e); },
    });
    interstitial->load();
}

// ---------------------------------------------------------------- rewarded events

bool VideoAds::completeReward(bool RewardState::*mark) {
    std::lock_guard lock(rewardMutex_);
    rewardState_.*mark = true;
    if (rewardState_.failed || !rewardState_.reward || !rewardState_.close) return false;
    rewardState_ = {};
    return true;
}

void VideoAds::HandleRewardedAdLoaded() {
    log("リワード広告の読み込みが完了すると呼び出されます。");
    // A successful load starts the count afresh, so only failures in a row lead to the pause.
    retrycnt = 0;
}

void VideoAds::HandleRewardedAdFailedToLoad(const engine::AdError& args) {
    log("リワード広告の読み込みに失敗しました。" + args.message);
    log("HandleRewardedAdFailedToLoad event received with message: " + args.message);
    post([](VideoAds& v) { v.RetryReward(); });
}

void VideoAds::HandleRewardedAdOpening() {
    log("リワードビューが開いた");
    post([](VideoAds& v) { v.pauseSound(); });
    isRewardStat = REWARD_PLAY_STAT::PLAYING;
}

void VideoAds::HandleRewardedAdFailedToShow(const engine::AdError& args) {
    log("リワード広告の表示に失敗しました。=== " + args.message);
    // Stored before the dispatch is posted, because dispatchRewardEvent reads the value when it
    // runs, not when it is queued.
    isRewardComplete = REWARD_RESULT::FAILED;
    post([](VideoAds& v) { v.dispatchRewardEvent(); });
    post([](VideoAds& v) { v.VideoRewardInit(); });
    std::lock_guard lock(rewardMutex_);
    // Keeps a reward or close event arriving later for the same show from also reporting success.
    rewardState_.failed = true;
}

void VideoAds::HandleUserEarnedReward() {
    log("***HandleUserEarnedReward***");
    log("リワード報酬付与します。");
    if (completeReward(&RewardState::reward)) {
        isRewardComplete = REWARD_RESULT::SUCESS;
        post([](VideoAds& v) { v.dispatchRewardEvent(); });
    }
}

void VideoAds::HandleRewardedAdClosed() {
    log("リワード閉じます");
    // The new ad is requested in a posted step, since replacing it here would destroy the object
    // whose callback is still running, and destruction waits for running callbacks.
    post([](VideoAds& v) {
        v.resumeSound();
        v.VideoRewardInit();
        v.isRewardStat = REWARD_PLAY_STAT::STOP;
    });
    // Succeeds here when the reward came before the close; in the other order
    // HandleUserEarnedReward reports it.
    if (completeReward(&RewardState::close)) {
        isRewardComplete = REWARD_RESULT::SUCESS;
        post([](VideoAds& v) { v.dispatchRewardEvent(); });
    }
}

void VideoAds::RetryReward() { retry(kRewardRetry); }
engine::Routine VideoAds::RewardRetry10() { return retryAfterPause(kRewardRetry); }

// ---------------------------------------------------------------- interstitial events

void VideoAds::HandleOnAdLoaded() { log("OnAdLoaded イベントは、広告の読み込みが完了すると実行されます。"); }

void VideoAds::HandleOnAdFailedToLoad(const engine::AdError& args) {
    log("広告の読み込みに失敗すると呼び出されます " + args.message);
    // A failed load is reported to listeners as FAILED too, even when no show was asked for.
    isInterstitialComplete = INTERSTITIAL_RESULT::FAILED;
    post([](VideoAds& v) { v.resumeSound(); });
    post([](VideoAds& v) { v.RetryInter(); });
    post([](VideoAds& v) { v.dispatchInterstitialEvent(); });
}

void VideoAds::HandleOnAdOpened() {
    log("インタースティシャル表示しました。");
    post([](VideoAds& v) { v.pauseSound(); });
    // This counter returns to zero when an ad opens or after a retry pause, not when a load
    // succeeds as the rewarded one does.
    interretrycnt = 0;
}

void VideoAds::HandleOnAdClosed() {
    log("インタースティシャル閉じました");
    post([](VideoAds& v) { v.resumeSound(); });
    isInterstitialComplete = INTERSTITIAL_RESULT::CLOSE;
    // Posted for the same reason as in HandleRewardedAdClosed: the old ad must not be destroyed
    // inside its own callback.
    post([](VideoAds& v) { v.InterstitialInit(); });
    post([](VideoAds& v) { v.dispatchInterstitialEvent(); });
}

// A show uses the loaded interstitial up, so a fresh one is loaded, or none would ever show again.
void VideoAds::HandleOnAdFailedToShow(const engine::AdError&) {
    isInterstitialComplete = INTERSTITIAL_RESULT::FAILED;
    post([](VideoAds& v) { v.resumeSound(); });
    post([](VideoAds& v) { v.InterstitialInit(); });
    post([](VideoAds& v) { v.dispatchInterstitialEvent(); });
}

void VideoAds::HandleOnAdLeavingApplication() { log("HandleAdLeavingApplication event received"); }

void VideoAds::RetryInter() { retry(kInterRetry); }
engine::Routine VideoAds::InterRetry10() { return retryAfterPause(kInterRetry); }

// ---------------------------------------------------------------- retries (main loop)

// After a failed load: up to five immediate reloads, then a pause of ten seconds, then again.
void VideoAds::retry(const RetryPlan& plan) {
    // The count is tested before it is raised. Failures that find 0 to 4 each queue a reload and
    // leave 1 to 5; the next one finds 5 and starts the pause instead.
    std::atomic<int>& count = this->*plan.count;
    log(plan.retrying + std::to_string(count) + "回目");
    if (count >= kImmediateRetries) {
        log(plan.stopping);
        startRoutine((this->*plan.pause)());
        return;
    }
    post([init = plan.init](VideoAds& v) { (v.*init)(); });
    ++count;
}

// The plan is held by reference across the wait, so it must outlive the coroutine; both plans in
// use are static.
engine::Routine VideoAds::retryAfterPause(const RetryPlan& plan) {
    co_await engine::waitSeconds(kRetryPause);
    log(plan.resuming);
    // Must be reset before retry, which would otherwise still see 5 and start another pause
    // without loading. The reload after the pause is the first of the new five.
    this->*plan.count = 0;
    retry(plan);
}

// ---------------------------------------------------------------- dispatch (main loop)

void VideoAds::dispatchRewardEvent() {
    log("dispatchRewardEvent 呼ばれた");
    // Raised only when someone listens. The handlers run on the main loop and receive the result
    // stored last.
    if (!onRewardHandler.empty()) onRewardHandler.raise(this, isRewardComplete);
}

void VideoAds::dispatchInterstitialEvent() {
    if (!onInterstitialHandler.empty()) onInterstitialHandler.raise(this, isInterstitialComplete);
}

namespace {
const engine::ClassRegistration<VideoAds> reg("VideoAds", "Component", [](auto& c) {
    c.method("HandleOnAdLeavingApplication", &VideoAds::HandleOnAdLeavingApplication);
});
}  // namespace
