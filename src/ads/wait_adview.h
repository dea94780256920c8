// The waiting overlay through which most interstitials are shown: two seconds after it is
// started it shows the interstitial and hides itself.
#pragma once
#include "ads/video_ads.h"
#include "platform/component.h"

class WaitAdview : public engine::Component {
public:
    float addTime = 0;
    bool isadtime = false;
    void StartPauseAds();
    void InterstitialCall();
    void InterstitialHandler(VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result);
};
