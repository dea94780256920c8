#include "flow/line_shere.h"

#include "ads/ad_banner.h"
#include "ads/utilitie.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"

// Wired when the window first becomes active, so a tap in its first frame already counts.
void LineShere::Awake() {
    LineWindow = gameObject()->ref();
    if (auto* own = gameObject()->getComponent<engine::Button>()) LinePush = own->refAs<engine::Button>();
    engine::GameObject* close = gameObject()->findChild("Close");
    if (auto* b = close ? close->getComponent<engine::Button>() : nullptr) CloseBtn = b->refAs<engine::Button>();

    auto self = refAs<LineShere>();
    if (engine::Button* b = CloseBtn.get()) {
        b->addListener([self] {
            if (LineShere* l = self.get()) l->closePressed();
        });
    } else {
        engine::Log::write("LineShere: Close ボタンがありません。");
    }
    if (engine::Button* b = LinePush.get()) b->addListener([] { Utilitie::sns_open("line"); });
    else engine::Log::write("LineShere: ウィンドウにボタンがありません。");
}

void LineShere::closePressed() {
    if (engine::GameObject* w = LineWindow.get()) w->setActive(false);
    MainController::PlaySE_UI_btn();
    // The menu hid the rectangle banner when it opened this window.
    if (world().activeSceneName() == "Game")
        if (AdBanner* banner = Singleton<AdBanner>::Instance()) banner->RectBannerShow();
}

namespace {
const engine::ClassRegistration<LineShere> reg("LineShere", "Component");
}
