/*
 * Builds the ad panel from its template, loads the panel page into its web view and tracks when
 * that load has ended. Create places the object, Start wires the page events and begins loading,
 * and Update unlocks the close button after TimeoutSec. is_load_Complete is what a waiting caller
 * polls, so a missing web view, a finish, an error and a stopped load each set it.
 */
#include "ads/jisha_ads_view.h"

#include <cstdint>

#include "ads/app_init.h"
#include "data/main_controller.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/web_view.h"
#include "platform/world.h"

namespace {
void log(const std::string& entry) { engine::Log::write(entry); }
}  // namespace

std::string JishaAdsView::PanelUrl(engine::World& world) {
    return AppInit::ServerBase(world) + "/app/zentads.php?appid=" + MainController::BUNDLE(world) +
           "&version=" + MainController::VERSION + "&os=" + "Android";
}

JishaAdsView* JishaAdsView::Create(engine::World& world) {
    engine::GameObject* panel = world.instantiateTemplate("JishaAdsView");
    if (!panel) {
        log("JishaAdsView/Create: （例外）テンプレート「JishaAdsView」を作れません");
        return nullptr;
    }
    // Parented before the position is set, so the zero position below is relative to "UI". Without
    // a "UI" root the panel still opens, at the top of the scene.
    if (engine::GameObject* ui = world.findRoot("UI")) panel->setParent(ui, false);
    else log("JishaAdsView/Create: （例外・通常）UIがないため、シーンの一番上に置きます");
    panel->setLocalPosition({0, 0, 0});
    panel->setRotation(0);
    log("seisei");
    auto* view = panel->getComponent<JishaAdsView>();
    if (!view) log("JishaAdsView/Create: （例外）テンプレートにJishaAdsViewがありません");
    return view;
}

// The object's address makes the key unique among live panels and identical at each call, so
// onPageFinished removes exactly the handler that Start added.
std::string JishaAdsView::handlerKey() const {
    return "JishaAdsView/" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

engine::Button* JishaAdsView::closeButton() const {
    engine::GameObject* b = gameObject()->find("bg/Button");
    return b ? b->getComponent<engine::Button>() : nullptr;
}

void JishaAdsView::Start() {
    is_load_Complete = false;
    log("JishaAdsViewロード");
    // Whatever the template says, the panel cannot be closed during its first second.
    if (engine::Button* b = closeButton()) b->interactable = false;

    engine::GameObject* web = gameObject()->find("bg/webivew");
    engine::WebView* view = web ? web->getComponent<engine::WebView>() : nullptr;
    if (!view) {
        log("JishaAdsView/Start: （例外）bg/webivew にWebViewがありません");
        // Nothing will ever load here, so the flag is raised at once; otherwise JishaAds::check
        // would go on polling while the panel exists.
        is_load_Complete = true;
        return;
    }
    webobject = web->ref();
    jishaadsview = view->refAs<engine::WebView>();
    view->setFrame(engine::DrawList::quadOf(*web).bounds());

    // The handlers hold a Ref instead of this, so an event arriving after the panel is destroyed
    // does nothing. Both are added before loadUrl, so an early result is not missed.
    auto self = refAs<JishaAdsView>();
    view->pageFinished.add(handlerKey(), [self](engine::WebView* v, int status, const std::string& url) {
        if (JishaAdsView* p = self.get()) p->onPageFinished(v, status, url);
    });
    view->pageError.add(handlerKey(), [self](engine::WebView* v, int error, const std::string& message) {
        if (JishaAdsView* p = self.get()) p->onPageErrorReceived(v, error, message);
    });
    view->openLinksExternally = true;
    view->loadUrl(PanelUrl(world()));
    view->show();
}

// Adds up frame times until TimeoutSec is reached, then isadtime makes later frames return at
// once. With frames of 0.25 s and a limit of 1, the sums are 0.25, 0.5, 0.75 and 1.0, so the
// fourth frame unlocks the button.
void JishaAdsView::Update() {
    if (isadtime) return;
    addTime += static_cast<float>(world().deltaTime());
    if (addTime < TimeoutSec) return;
    isadtime = true;
    if (engine::Button* b = closeButton()) {
        b->setEnabled(true);
        b->interactable = true;
    }
    log("webview　クローズボタン有効化します。");
}

void JishaAdsView::Show() {
    gameObject()->setActive(true);
    if (engine::WebView* view = jishaadsview.get()) view->show();
}

// Does nothing unless a load is running, so is_load_Complete keeps its value when there was
// nothing to stop.
void JishaAdsView::Stop() {
    engine::WebView* view = jishaadsview.get();
    if (!view || !view->loading()) return;
    view->stop();
    // A load that was stopped has ended: nobody should wait for it any longer.
    is_load_Complete = true;
}

// The panel is deactivated, not destroyed, so Show can bring it back without loading the page
// again.
void JishaAdsView::WebViewClose() {
    Stop();
    if (engine::WebView* view = jishaadsview.get()) view->hide();
    gameObject()->setActive(false);
}

void JishaAdsView::onPageFinished(engine::WebView* webview, int, const std::string&) {
    log("HTMLロード正常終了");
    // Only the first finished page is reported to this panel. The error handler stays attached, so
    // a later page error still closes the panel.
    if (webview) webview->pageFinished.remove(handlerKey());
    is_load_Complete = true;
}

// A page that cannot be had is no reason to show an error over the game: the panel goes.
void JishaAdsView::onPageErrorReceived(engine::WebView*, int error, const std::string&) {
    log(std::to_string(error));
    log("インターネット接続がない" + std::to_string(error));
    // Set here because the Stop inside WebViewClose raises the flag only if the view still counts
    // as loading.
    is_load_Complete = true;
    WebViewClose();
}

namespace {
const engine::ClassRegistration<JishaAdsView> reg("JishaAdsView", "Component", [](auto& c) {
    c.field("is_load_Complete", &JishaAdsView::is_load_Complete);
    c.field("isadtime", &JishaAdsView::isadtime);
    c.field("addTime", &JishaAdsView::addTime);
    c.field("TimeoutSec", &JishaAdsView::TimeoutSec);
    c.method("Show", &JishaAdsView::Show);
    c.method("Stop", &JishaAdsView::Stop);
    c.method("WebViewClose", &JishaAdsView::WebViewClose);
});
}  // namespace
