/*
 * Runs two ad views side by side, each with its own result field, listener event and set of
 * handlers. Awake claims the single instance, prepares the way back to the main loop and then
 * loads both views. A load result arrives on the network thread, where a handler stores it in an
 * atomic field and posts a step; that step raises the listeners on the main loop. Show and hide
 * calls act on whichever view exists and do nothing but log when there is none.
 */
#include "ads/ad_banner.h"

#include <string>

#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/ad_network.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace {
void log(const std::string& entry) { engine::Log::write(entry); }

// A banner view at the bottom edge, loaded with an empty request; none without a network.
std::unique_ptr<engine::BannerView> loadBanner(engine::World& world, const std::string& adUnitId,
                                               engine::BannerSize size, engine::AdEvents events) {
    engine::AdNetwork* net = world.services().ads.get();
    if (!net) {
        log("広告ネットワークがないためバナーを読み込めません");
        return nullptr;
    }
    auto view = net->createBanner(adUnitId, size);
    // The events are attached before load() because a result may come back on the network thread
    // at once, and one that arrived earlier would find no handler.
    view->setEvents(std::move(events));
    view->load();
    return view;
}
}  // namespace

AdBanner::AdBanner() = default;

AdBanner::~AdBanner() {
    // Detaching waits for a running callback, so none of them outlives this service.
    bannerView.reset();
    rectbannerView.reset();
}

void AdBanner::Awake() {
    // A second instance destroys its own object and returns before it loads anything, so the views
    // of the first one stay the only ones made by Awake.
    if (!Singleton<AdBanner>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
    // poster_ and self_ have to be set before the two init calls below: a load handler calls
    // post(), which uses both, and may run before Awake has returned.
    poster_ = world().poster();
    self_ = refAs<AdBanner>();
    log("バナー初期化");
    BannerAdsInit();
    RectBannerAdsInit();
}

// The queued closure carries the reference self_ instead of a raw pointer and looks it up only
// when the main loop runs it. The handlers can therefore post from the network thread without
// keeping the service alive.
void AdBanner::post(std::function<void(AdBanner&)> step) {
    poster_([self = self_, step = std::move(step)] {
        if (AdBanner* b = self.get()) step(*b);
    });
}

void AdBanner::BannerAdsInit() { BannerInit(MainController::setting(world(), engine::adSettingKey("BANNER_UNIT"))); }

void AdBanner::RectBannerAdsInit() {
    RectBannerInit(MainController::setting(world(), engine::adSettingKey("RECT_BANNER_UNIT")));
}

void AdBanner::BannerInit(const std::string& adUnitId) {
    // The handlers capture a raw this, which is valid only while the service exists; the
    // destructor resets the view for that reason. Calling this again replaces the earlier view.
    bannerView = loadBanner(world(), adUnitId, engine::BannerSize::Standard,
                            {
                                .loaded = [this] { HandleOnAdLoaded(); },
                                .failedToLoad = [this](const engine::AdError& e) { HandleOnAdFailedToLoad(e); },
                                .opening = [this] { HandleOnAdOpened(); },
                                .closed = [this] { HandleOnAdClosed(); },
                            });
    // The view starts hidden, so a banner that finishes loading waits for BannerShow.
    BannerHide();
}

void AdBanner::RectBannerInit(const std::string& adUnitId) {
    rectbannerView = loadBanner(world(), adUnitId, engine::BannerSize::MediumRectangle,
                                {
                                    .loaded = [this] { RectHandleOnAdLoaded(); },
                                    .failedToLoad = [this](const engine::AdError& e) { RectHandleOnAdFailedToLoad(e); },
                                    .opening = [this] { RectHandleOnAdOpened(); },
                                    .closed = [this] { RectHandleOnAdClosed(); },
                                });
    RectBannerHide();
}

// ---------------------------------------------------------------- show and hide

void AdBanner::BannerShow() {
    log("バナー表示");
    // Showing depends on the APPLY_CHECK switch at the time of the call; hiding does not look at
    // it, so a visible banner can be taken down whatever the switch says.
    if (!MainController::APPLY_CHECK(world()) && bannerView) bannerView->show();
}

void AdBanner::BannerHide() {
    log("バナー非表示");
    if (bannerView) bannerView->hide();
}

void AdBanner::RectBannerShow() {
    log("レクタングルバナー表示");
    if (!MainController::APPLY_CHECK(world()) && rectbannerView) rectbannerView->show();
}

void AdBanner::RectBannerHide() {
    log("レクタングルバナー非表示");
    if (rectbannerView) rectbannerView->hide();
}

// Afterwards bannerView is null, and BannerShow and BannerHide only log until BannerInit makes a
// new view.
void AdBanner::DestroyBanner() { bannerView.reset(); }
void AdBanner::DestroyRectBanner() { rectbannerView.reset(); }

void AdBanner::BannerDisp() {}

// ---------------------------------------------------------------- events (network thread)

void AdBanner::HandleOnAdLoaded() {
    log("OnAdLoaded  イベントは、広告の読み込みが完了すると実行されます。");
    // The result is stored before the step is posted, so the dispatch finds it in place. The field
    // is atomic because this thread writes it while the main loop reads it.
    isBannerComplete = BANNER_RESULT::SUCESS;
    post([](AdBanner& b) { b.dispatchBannerEvent(); });
}

void AdBanner::HandleOnAdFailedToLoad(const engine::AdError& args) {
    log("OnAdFailedToLoad  イベントは、広告の読み込みに失敗すると呼び出されます。Message パラメータは、発生した障害のタイプを示します。" +
        args.message);
    isBannerComplete = BANNER_RESULT::FAILED;
    post([](AdBanner& b) { b.dispatchBannerEvent(); });
}

void AdBanner::HandleOnAdOpened() { log("HandleAdOpened event received"); }
void AdBanner::HandleOnAdClosed() { log("HandleAdClosed event received"); }
void AdBanner::HandleOnAdLeavingApplication() { log("HandleAdLeavingApplication event received"); }

void AdBanner::RectHandleOnAdLoaded() {
    log("OnAdLoaded RECT イベントは、広告の読み込みが完了すると実行されます。");
    isRectBannerComplete = RECT_BANNER_RESULT::SUCESS;
    post([](AdBanner& b) { b.dispatchRectBannerEvent(); });
}

void AdBanner::RectHandleOnAdFailedToLoad(const engine::AdError& args) {
    log("OnAdFailedToLoad RECT  イベントは、広告の読み込みに失敗すると呼び出されます。Message パラメータは、発生した障害のタイプを示します。" +
        args.message);
    isRectBannerComplete = RECT_BANNER_RESULT::FAILED;
    post([](AdBanner& b) { b.dispatchRectBannerEvent(); });
}

void AdBanner::RectHandleOnAdOpened() { log("RECT HandleAdOpened event received"); }
void AdBanner::RectHandleOnAdClosed() { log("RECT HandleAdClosed event received"); }
void AdBanner::RectHandleOnAdLeavingApplication() { log("RECT HandleAdLeavingApplication event received"); }

// ---------------------------------------------------------------- dispatch (main loop)

void AdBanner::dispatchBannerEvent() {
    // The field is read when the step runs, not when it was posted. If FAILED and then SUCESS
    // arrive before the main loop gets here, both steps raise SUCESS.
    if (!onBannerHandler.empty()) onBannerHandler.raise(this, isBannerComplete);
}

void AdBanner::dispatchRectBannerEvent() {
    if (!onRectBannerHandler.empty()) onRectBannerHandler.raise(this, isRectBannerComplete);
}

namespace {
const engine::ClassRegistration<AdBanner> reg("AdBanner", "Component", [](auto& c) {
    c.method("BannerShow", &AdBanner::BannerShow);
    c.method("BannerHide", &AdBanner::BannerHide);
    c.method("RectBannerShow", &AdBanner::RectBannerShow);
    c.method("RectBannerHide", &AdBanner::RectBannerHide);
    c.method("BannerDisp", &AdBanner::BannerDisp);
    c.method("HandleOnAdLeavingApplication", &AdBanner::HandleOnAdLeavingApplication);
    c.method("RectHandleOnAdLeavingApplication", &AdBanner::RectHandleOnAdLeavingApplication);
});
}  // namespace
