// The restaurant door: the first visit of an installation may show an interstitial through the
// waiting overlay; every tap opens the dining room.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class UpwinController;

class d_store_atari : public engine::Component {
public:
    static constexpr const char* TAG = "d_store_atari";
    engine::Ref<UpwinController> upwinController;
    // 9: the restaurant interstitial has not been shown on this installation; 1: it has.
    int isRestranAd = 9;
    // The waiting overlay, found when first active.
    engine::ObjRef WaitAdView;
    // 1 switches the restaurant interstitial on.
    int ads_restrant = 9;

    // When first active: the door's taps, the overlay and the two switches.
    void Awake() override;
    void CheckInterAd();

private:
    // Shows the overlay, which shows the interstitial; false when there is no overlay to show.
    bool showInterstitial();
};
