// The waiting overlay through which most interstitials are shown: two seconds after it is
// started it shows the interstitial and hides itself. The callers show the overlay's object
// before they start it, and have checked that an interstitial is loaded.
#pragma once
#include "ads/video_ads.h"
#include "platform/component.h"

class WaitAdview : public engine::Component {
public:
    float addTime = 0;
    bool isadtime = false;  // started and counting

    void Start() override;
    void Update() override;

    void StartPauseAds();
    void InterstitialCall();
    void InterstitialHandler(VideoAds* sender, VideoAds::INTERSTITIAL_RESULT result);
};
