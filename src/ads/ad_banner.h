// The banner service: the bottom banner and the rectangle banner, both at the bottom edge.
#pragma once
#include "platform/component.h"
#include "platform/event.h"

enum class BANNER_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };
enum class RECT_BANNER_RESULT { SUCESS = 0, STOP = 1, FAILED = 2 };

class AdBanner : public engine::Component {
public:
    BANNER_RESULT isBannerComplete = BANNER_RESULT::STOP;
    RECT_BANNER_RESULT isRectBannerComplete = RECT_BANNER_RESULT::STOP;
    engine::Event<AdBanner*, BANNER_RESULT> onBannerHandler;
    engine::Event<AdBanner*, RECT_BANNER_RESULT> onRectBannerHandler;

    void BannerShow();
    void BannerHide();
    void RectBannerShow();
    void RectBannerHide();
};
