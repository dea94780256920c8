// The video ad service: one interstitial and one rewarded ad kept loaded in advance.
//
// The ad network calls the Handle* operations on its own thread. They write their flags and
// counters at once (atomics, or under the lock of the reward state) and hand every step that
// touches sound, ad objects or listeners to the main loop, where the steps run in posting order;
// listeners therefore always run on the main loop.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/ad_network.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/routine.h"

// Progress of the current rewarded showing.
struct RewardState {
    bool reward = false;  // the network reported the reward as earned
    bool close = false;   // the rewarded ad was closed
    bool failed = false;  // the rewarded ad failed to show
};

class VideoAds : public engine::Component {
public:
    enum class REWARD_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };
    enum class REWARD_PLAY_STAT { PLAYING = 0, STOP = 1 };
    enum class REWARD_CLOSE_RESULT { CLOSE = 0, FAILED = 1 };
    enum class INTERSTITIAL_RESULT { CLOSE = 0, FAILED = 1 };

    VideoAds();
    ~VideoAds() override;

    std::unique_ptr<engine::RewardedAd> rewardedAd;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    std::atomic<REWARD_RESULT> isRewardComplete{REWARD_RESULT::FAILED};
    engine::Event<VideoAds*, REWARD_RESULT> onRewardHandler;
    std::atomic<REWARD_PLAY_STAT> isRewardStat{REWARD_PLAY_STAT::STOP};
    std::atomic<INTERSTITIAL_RESULT> isInterstitialComplete{INTERSTITIAL_RESULT::CLOSE};
    engine::Event<VideoAds*, INTERSTITIAL_RESULT> onInterstitialHandler;
    std::atomic<int> retrycnt{0};
    std::atomic<int> interretrycnt{0};
    // A copy of the progress of the current rewarded showing.
    RewardState rewardState() const;

    void Awake() override;

    bool isAvailable_Reward();
    static void RewardShow(engine::World& world);
    bool isAvailable_Interstitial();
    static void InterstitialShow(engine::World& world);

    void VideoAdsInit();
    void VideoRewardInit();
    void InterstitialInit();

    // Rewarded events (network thread).
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const engine::AdError& args);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const engine::AdError& args);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    // Interstitial events (network thread).
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdFailedToShow(const engine::AdError& args);
    // The network never reports the player leaving the app; kept for the networks that do.
    void HandleOnAdLeavingApplication();

    // Main loop.
    void RetryReward();
    engine::Routine RewardRetry10();
    void RetryInter();
    engine::Routine InterRetry10();
    void dispatchRewardEvent();
    void dispatchInterstitialEvent();

private:
    struct RetryPlan;
    static const RetryPlan kRewardRetry, kInterRetry;
    void retry(const RetryPlan& plan);
    engine::Routine retryAfterPause(const RetryPlan& plan);

    // Hands a step to the main loop; it is dropped if the service is gone by then.
    void post(std::function<void(VideoAds&)> step);
    void pauseSound();
    void resumeSound();
    // Marks the reward or the close; true (flags cleared) when both are in and nothing failed.
    bool completeReward(bool RewardState::*mark);

    std::function<void(std::function<void()>)> poster_;
    engine::Ref<VideoAds> self_;
    mutable std::mutex rewardMutex_;
    RewardState rewardState_;
};
