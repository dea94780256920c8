// The banner service: the bottom banner and the rectangle banner, both at the bottom edge.
//
// Both are created, loaded and hidden at once; the game's screens then only show and hide
// them. The ad network reports load results on its own thread: the handlers log and store the
// result at once and raise the listeners on the main loop.
#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "platform/ad_network.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"

enum class BANNER_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };
enum class RECT_BANNER_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };

class AdBanner : public engine::Component {
public:
    AdBanner();
    ~AdBanner() override;

    std::atomic<BANNER_RESULT> isBannerComplete{BANNER_RESULT::STOP};
    std::atomic<RECT_BANNER_RESULT> isRectBannerComplete{RECT_BANNER_RESULT::STOP};
    engine::Event<AdBanner*, BANNER_RESULT> onBannerHandler;
    engine::Event<AdBanner*, RECT_BANNER_RESULT> onRectBannerHandler;
    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::BannerView> rectbannerView;

    void Awake() override;

    void BannerShow();
    void BannerHide();
    void RectBannerShow();
    void RectBannerHide();
    void DestroyBanner();
    void DestroyRectBanner();
    void BannerDisp();

    void BannerAdsInit();
    void RectBannerAdsInit();
    void BannerInit(const std::string& adUnitId);
    void RectBannerInit(const std::string& adUnitId);

    // Bottom banner events (network thread).
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const engine::AdError& args);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    // Rectangle banner events (network thread).
    void RectHandleOnAdLoaded();
    void RectHandleOnAdFailedToLoad(const engine::AdError& args);
    void RectHandleOnAdOpened();
    void RectHandleOnAdClosed();
    // The network never reports the player leaving the app; kept for the networks that do.
    void HandleOnAdLeavingApplication();
    void RectHandleOnAdLeavingApplication();

    // Main loop.
    void dispatchBannerEvent();
    void dispatchRectBannerEvent();

private:
    // Hands a step to the main loop; it is dropped if the service is gone by then.
    void post(std::function<void(AdBanner&)> step);

    std::function<void(std::function<void()>)> poster_;
    engine::Ref<AdBanner> self_;
};
