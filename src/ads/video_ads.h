// The video ad service: one interstitial and one rewarded ad kept loaded in advance.
#pragma once
#include "platform/component.h"
#include "platform/event.h"

class VideoAds : public engine::Component {
public:
    enum class REWARD_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };
    enum class REWARD_PLAY_STAT { PLAYING = 0, STOP = 1 };
    enum class REWARD_CLOSE_RESULT { CLOSE = 0, FAILED = 1 };
    enum class INTERSTITIAL_RESULT { CLOSE = 0, FAILED = 1 };

    REWARD_PLAY_STAT isRewardStat = REWARD_PLAY_STAT::STOP;
    engine::Event<VideoAds*, REWARD_RESULT> onRewardHandler;
    engine::Event<VideoAds*, INTERSTITIAL_RESULT> onInterstitialHandler;

    bool isAvailable_Reward();
    bool isAvailable_Interstitial();
    static void RewardShow();
    static void InterstitialShow();
};
