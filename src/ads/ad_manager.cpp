/*
 * Drives the ad start-up as a chain of routines that poll flags on other components. In the title
 * scene an optional explanation panel comes first, then _SetUp lays the cover and AppCheck waits
 * for the tracking step. AppCheck then starts check, which waits for the server's answer, and
 * DestroyInitBg, which waits for permission to remove the cover. The routines meet in two flags:
 * isWebviewComplete, also set by the time limit in Update, and isAppInit_complete, set when the
 * server wait is given up. AdsInit is reached on either outcome and creates the ad services once
 * the network reports ready.
 */
#include "ads/ad_manager.h"

#include <algorithm>

#include "ads/ad_banner.h"
#include "ads/app_init.h"
#include "ads/app_tracking.h"
#include "ads/jisha_ads.h"
#include "ads/my_fire_base.h"
#include "ads/my_tenjin.h"
#include "ads/video_ads.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/my_fade.h"
#include "flow/optin_tutolial.h"
#include "platform/ad_network.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

// Used as an upper limit where a condition can end the wait early, and as the plain interval in
// AppCheck.
constexpr double kPollSeconds = 1;
constexpr double kWebcheckSeconds = 0.1;
constexpr float kCoverFadeSpeed = 0.03f;
constexpr double kOptinFirstLookSeconds = 0.1;
constexpr double kOptinPollSeconds = 0.5;

void log(const std::string& entry) { engine::Log::write(entry); }
std::string trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

// Looked up on each call because the component is added only in AppCheck; before that the result
// is null, and callers have to check for it.
AppInit* AdManager::appInit() const { return gameObject()->getComponent<AppInit>(); }

void AdManager::Awake() {
    if (!Singleton<AdManager>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    // Outside the title scene there is no cover, tracking step or server request: only the ad
    // services are started.
    if (world().activeSceneName() != "TitleScene") AdsInit();
    else if (showOptinWindow) OptinWindowShow();
    else _SetUp();
}

// The time is counted from the manager's first update, not from the start of the web check, so a
// long wait for consent or for the server uses it up too. When it runs out, the panel question
// counts as settled whether or not a panel was opened.
void AdManager::Update() {
    if (isadtime) return;
    addTime += static_cast<float>(world().deltaTime());
    if (addTime < TimeoutSec) return;
    isadtime = true;
    log("タイムアウト Webview チェック終了");
    isWebviewComplete = true;
    webcheck_.stop();
}

double AdManager::updateDueIn() const {
    // With addTime at 1.2 and TimeoutSec at 3, the next update is due after 1.8 game seconds,
    // converted to real time. The lower bound of 0 keeps an overdue limit from giving a negative
    // wait.
    return isadtime ? engine::kNeverDue : world().realSecondsFor(std::max(0.0f, TimeoutSec - addTime));
}

void AdManager::_SetUp() {
    // The cover is optional: without its template AppInitBgObj stays as it was and the start-up
    // goes on.
    if (engine::GameObject* cover = world().instantiateTemplate("AppInitBg")) {
        if (engine::GameObject* ui = world().findRoot("UI")) cover->setParent(ui, false);
        else log("AdManager/_SetUp: （例外・通常）UIがないため、カバーをシーンの一番上に置きます");
        cover->setLocalPosition({0, 0, 0});
        cover->setRotation(0);
        AppInitBgObj = cover->ref();
        log("AppInitBg を貼り付け");
    }
    world().dontDestroyOnLoad(gameObject());
    apptracking = gameObject()->addComponent<AppTracking>()->refAs<AppTracking>();
    startRoutine(AppCheck());
}

void AdManager::OptinWindowShow() {
    engine::GameObject* panelObj = world().instantiateTemplate("OptinTutorial");
    auto* panel = panelObj ? panelObj->getComponent<OptinTutolial>() : nullptr;
    if (!panel) {
        // Without its panel the explanation cannot be given; the ads still start.
        log("AdManager/OptinWindowShow: （例外）OptinTutorialにOptinTutolialがありません。");
        if (panelObj) world().destroy(panelObj);
        _SetUp();
        return;
    }
    if (engine::GameObject* ui = world().findRoot("UI")) panelObj->setParent(ui, false);
    else log("AdManager/OptinWindowShow: （例外・通常）UIがないため、パネルをシーンの一番上に置きます");
    panelObj->setLocalPosition({0, 0, 0});
    panelObj->setRotation(0);
    panelObj->setLocalScale({1, 1, 1});
    // The routine receives references instead of pointers because the panel may be destroyed
    // between two looks.
    startRoutine(OptinTutolialCheck(panelObj->ref(), panel->refAs<OptinTutolial>()));
}

engine::Routine AdManager::OptinTutolialCheck(engine::ObjRef panelObj, engine::Ref<OptinTutolial> panel) {
    co_await engine::waitSeconds(kOptinFirstLookSeconds);
    for (;;) {
        OptinTutolial* p = panel.get();
        if (!p) {
            // Taken away without an answer: the start-up goes on rather than wait for ever.
            log("AdManager/OptinTutolialCheck: （例外・通常）OptinTutorialがなくなりました。");
            break;
        }
        if (p->isOptinTutolialComplete) {
            log("オプトインチュートリアル完了");
            break;
        }
        log("オプトインチュートリアル未完了");
        co_await engine::waitSeconds(kOptinPollSeconds);
    }
    if (engine::GameObject* o = panelObj.get()) world().destroy(o);
    _SetUp();
}

engine::Routine AdManager::AppCheck() {
    while (!apptracking || !apptracking->idfaComplete) {
        log("AppTracking Complete === false");
        co_await engine::waitSeconds(kPollSeconds);
    }
    log("AppTracking Complete === true");
    // The server request starts when AppInit is added, so a component that is already there must
    // not be added again, nor a second check() started beside it.
    if (!appInit()) {
        gameObject()->addComponent<AppInit>();
        startRoutine(check());
    }
    // Runs alongside check(), whose outcome it watches through coverMayGo.
    startRoutine(DestroyInitBg(AppInitBgObj));
}

// With maxcnt at 2 and no answer, retrycnt is 0, 1, 2 and 3 after four waits of one second; only 3
// > 2 holds, so the wait is given up after about four seconds. A failed attempt gives up at once,
// whatever the count.
engine::Routine AdManager::check() {
    for (;;) {
        if (AppInit* init = appInit(); init && init->isComplete) {
            log("******サーバーへの接続SUCESS******");
            GetJishaWebview();
            GetTenjin();
            AdsInit();
            co_return;
        }
        // An answer ends the wait on the frame it arrives; one that failed ends the whole wait.
        co_await engine::waitSecondsOrUntil(kPollSeconds, [this] {
            AppInit* init = appInit();
            return init && (init->isComplete || init->isFailed);
        });
        // A complete answer goes back to the top, where the success branch handles it, so one
        // arriving during the last wait is not lost to the retry limit.
        if (AppInit* init = appInit(); init && init->isComplete) continue;
        log("サーバーからのレスポンス待機中");
        if (AppInit* init = appInit(); retrycnt > maxcnt || (init && init->isFailed)) {
            log("******サーバーへの接続不可******");
            log("リトライが2回超えたから通信停止 広告作成");
            // Despite its name this marks the wait as given up, not an answer as received; it lets
            // the cover go without the web check.
            isAppInit_complete = true;
            if (engine::PreferenceStore* prefs = world().services().prefs.get()) {
                // The built-in limits replace whatever an earlier run stored. AppInit goes on
                // retrying by itself, so a later valid answer can still overwrite them.
                prefs->setFloat("PAUSE_LIMIT_SECOUND", MainController::PAUSELIMITSECOUND);
                prefs->setFloat("MENU_LIMIT_SECOUND", MainController::MENULIMITSECOUND);
                prefs->setInt("MENU_LIMIT_COUNT", MainController::MENULIMITCOUNT);
            }
            AdsInit();
            co_return;
        }
        ++retrycnt;
    }
}

// The branches that open no panel set isWebviewComplete themselves, so the cover need not wait for
// the time limit in Update.
void AdManager::GetJishaWebview() {
    log("GetJishaWebview");
    AppInit* init = appInit();
    if (!init || !init->is_jisha_webview) {
        log("自社広告表示しません");
        isWebviewComplete = true;
    } else if (MainController::APPLY_CHECK(world())) {
        log("自社表示しません **訳あり APPLY_CHECK");
        isWebviewComplete = true;
    } else {
        log("自社広告表示します");
        ShowJishaWebview();
    }
}

void AdManager::ShowJishaWebview() {
    JishaAds* ads = Singleton<JishaAds>::Instance(world());
    // isWebviewComplete is left alone here, so without an instance the limit in Update settles the
    // question.
    if (!ads) return;
    jishaads = ads->refAs<JishaAds>();
    log("jishaads === " + ads->gameObject()->name());
    // The handle is kept so that Update can stop the polling when the time is up.
    webcheck_ = startRoutine(Webcheck());
}

engine::Routine AdManager::Webcheck() {
    for (;;) {
        JishaAds* ads = jishaads.get();
        // A panel that has disappeared counts as loaded; otherwise the polling would run on until
        // the time limit.
        if (!ads || ads->is_Check_load) {
            log("Webcheck = ロード完了");
            isWebviewComplete = true;
            co_return;
        }
        log("Webcheck 未完了");
        co_await engine::waitSeconds(kWebcheckSeconds);
    }
}

void AdManager::GetTenjin() {
    AppInit* init = appInit();
    if (!init || !init->isTenjin) {
        log("MyTenjin は生成しません");
        return;
    }
    log("MyTenjin を生成します");
    if (MyTenjin* t = Singleton<MyTenjin>::Instance(world())) mytenjin = t->refAs<MyTenjin>();
}

void AdManager::AdsInit() {
    log("広告SDKのインスタンスを作成します");
    // The callback holds a reference to the manager, not a pointer, since the manager may be gone
    // when the network answers. MyFireBase below does not wait for that answer.
    if (engine::AdNetwork* net = world().services().ads.get()) {
        // The network answers on its own thread; everything after it runs on the main loop.
        net->initialize([post = world().poster(), self = refAs<AdManager>()] {
            post([self] {
                if (AdManager* m = self.get()) m->AdsReady();
            });
        });
    } else {
        log("AdManager/AdsInit: （例外）広告ネットワークがないため初期化できません");
    }
    if (MyFireBase* f = Singleton<MyFireBase>::Instance(world())) myfirebase = f->refAs<MyFireBase>();
}

void AdManager::AdsReady() {
    log("広告SDKの初期化完了");
    // AdBanner is requested only now because its Awake loads ads immediately and so needs an
    // initialised network.
    if (AdBanner* b = Singleton<AdBanner>::Instance(world())) adbanner = b->refAs<AdBanner>();
    if (VideoAds* v = Singleton<VideoAds>::Instance(world())) videoads = v->refAs<VideoAds>();
}

engine::Routine AdManager::DestroyInitBg(engine::ObjRef cover) {
    for (;;) {
        AppInit* init = appInit();
        const bool answered = init && init->isComplete;
        log("DestroyInitBgDestroyInitBgDestroyInitBg");
        log("isAppInit_completee == " + trueFalse(isAppInit_complete));
        log("AppInitAppInitAppInit == " + trueFalse(answered));
        if (coverMayGo()) {
            log("削除開始");
            // The cover may never have been made or may already be gone; the routine then ends
            // with nothing to fade.
            if (engine::GameObject* c = cover.get()) {
                // The title under a cover on its way out takes taps while the cover fades.
                if (auto* image = c->getComponent<engine::Image>()) image->raycastTarget = false;
                auto* fade = c->addComponent<myFade>();
                fade->speed = kCoverFadeSpeed;
                fade->isFadeOut = true;
                fade->isFinishDestroy = true;
            }
            co_return;
        }
        co_await engine::waitSecondsOrUntil(kPollSeconds, [this] { return coverMayGo(); });
    }
}

bool AdManager::coverMayGo() {
    AppInit* init = appInit();
    return isAppInit_complete || (init && init->isComplete && isWebviewComplete);
}

namespace {
const engine::ClassRegistration<AdManager> reg("AdManager", "Component", [](auto& c) {
    c.field("AppInitBgObj", &AdManager::AppInitBgObj);
    c.field("isAppInit_complete", &AdManager::isAppInit_complete);
    c.field("isadtime", &AdManager::isadtime);
    c.field("addTime", &AdManager::addTime);
    c.field("TimeoutSec", &AdManager::TimeoutSec);
    c.field("isWebviewComplete", &AdManager::isWebviewComplete);
    c.field("maxcnt", &AdManager::maxcnt);
    c.field("retrycnt", &AdManager::retrycnt);
    c.field("showOptinWindow", &AdManager::showOptinWindow);
    c.method("GetJishaWebview", &AdManager::GetJishaWebview);
    c.method("ShowJishaWebview", &AdManager::ShowJishaWebview);
    c.method("GetTenjin", &AdManager::GetTenjin);
    c.method("OptinWindowShow", &AdManager::OptinWindowShow);
});
}  // namespace
