/*
 * Opens `w_d_store` on a tap and may start one interstitial on the way. Awake copies two
 * preferences into members and looks up the overlay; CheckInterAd then passes a row of gates:
 * switch on, not shown yet, APPLY_CHECK false, a video in stock, overlay present. A gate that
 * fails skips only the interstitial, not the window.
 */
#include "puzzles/windows/d_store_atari.h"

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/upwin_controller.h"

void d_store_atari::Awake() {
    gimmick::bindTap<d_store_atari>(*this, gameObject(), &d_store_atari::CheckInterAd, TAG, gameObject()->name());
    // Looked up once. If either `UI` or its child is missing, the reference stays empty and
    // showInterstitial answers false.
    engine::GameObject* ui = world().findRoot("UI");
    engine::GameObject* overlay = ui ? ui->findChild("WaitAdview") : nullptr;
    WaitAdView = overlay ? overlay->ref() : engine::ObjRef();
    const auto& prefs = *world().services().prefs;
    // A missing key reads as 9, the "not shown yet" value, so a new installation starts out
    // pending.
    isRestranAd = prefs.getInt("RESTRANADS", 9);
    // A stored preference wins; MainController's value counts only while the key is absent.
    ads_restrant = prefs.getInt("ADS_RESTRANT", MainController::Ads_restrant);
}

void d_store_atari::CheckInterAd() {
    engine::Log::write("ads_restrant === " + std::to_string(ads_restrant));
    if (ads_restrant == 1) {
        engine::Log::write("レストランAds表示します");
        if (isRestranAd == 9 && !MainController::APPLY_CHECK(world())) {
            VideoAds* ads = Singleton<VideoAds>::Instance(world());
            if (ads && ads->isAvailable_Interstitial()) {
                // The visit is marked only after the overlay was really started. With no stock or
                // no overlay both values stay at 9, and the next tap tries again. The member is
                // set along with the preference because later taps read the member, not the store.
                if (showInterstitial()) {
                    world().services().prefs->setInt("RESTRANADS", 1);
                    isRestranAd = 1;
                    engine::Log::write("レストラん初回なのでインステ出します");
                }
            } else {
                engine::Log::write("インタースティシャル動画在庫なし");
            }
        }
    }
    // Reached on every path, also right after the overlay was started: the dining room does not
    // wait for the interstitial to end.
    if (UpwinController* windows = upwinController.get()) windows->push("w_d_store");
    else gimmick::log(TAG, "CheckInterAd", "（例外）upwinControllerがありません。");
}

// Without the overlay nothing is shown, and the first-visit interstitial stays pending.
bool d_store_atari::showInterstitial() {
    engine::GameObject* overlay = WaitAdView.get();
    WaitAdview* view = overlay ? overlay->getComponent<WaitAdview>() : nullptr;
    if (!view) {
        gimmick::log(TAG, "CheckInterAd", "（例外）「UI/WaitAdview」にWaitAdviewがないため、インステを出せません。");
        return false;
    }
    overlay->setActive(true);
    view->StartPauseAds();
    return true;
}

namespace {
const engine::ClassRegistration<d_store_atari> reg(d_store_atari::TAG, "Component", [](auto& c) {
    c.inject("upwinController", &d_store_atari::upwinController);
    c.field("isRestranAd", &d_store_atari::isRestranAd);
    c.field("ads_restrant", &d_store_atari::ads_restrant);
    c.method("CheckInterAd", &d_store_atari::CheckInterAd);
});
}  // namespace
