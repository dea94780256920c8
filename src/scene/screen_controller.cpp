#include "scene/screen_controller.h"

#include <algorithm>

#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/bloker.h"
#include "hints/hint_controller.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/number_chars.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"
#include "scene/game_controller.h"
#include "scene/item_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"

namespace {

void logEntry(const std::string& operation, const std::string& message) {
    engine::Log::write(std::string(ScreenController::TAG) + "/" + operation + ": " + message);
}

// Shortest text that reads back as the same number ("31", "10.5").
std::string numberText(double v) {
    char buf[32];
    auto end = engine::toChars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

void setActive(const engine::ObjRef& obj, bool active) {
    if (engine::GameObject* o = obj.get()) o->setActive(active);
}

const char* const kTransMoveCallBackKey = "ScreenController.TransMoveCallBack";
const char* const kPageChangedKey = "ScreenController.OnPageChanged";

}  // namespace

// ---------------------------------------------------------------- the strip

engine::ScrollSnap* ScreenController::snapper() const {
    engine::GameObject* s = Screen.get();
    return s ? s->getComponent<engine::ScrollSnap>() : nullptr;
}

engine::GameObject* ScreenController::content() const {
    engine::GameObject* s = Screen.get();
    auto* rect = s ? s->getComponent<engine::ScrollRect>() : nullptr;
    return rect ? rect->content.get() : nullptr;
}

engine::GameObject* ScreenController::evacuation() const {
    engine::GameObject* s = Screen.get();
    return s ? s->findChild("Evacuation") : nullptr;
}

bool ScreenController::validScreen(int index) const { return index >= 0 && index < static_cast<int>(settings.size()); }

engine::GameObject* ScreenController::pageObject(int index) const {
    return validScreen(index) ? settings[index].obj.get() : nullptr;
}

void ScreenController::InitScreen() {
    engine::GameObject* first = pageObject(0);
    if (!first) {
        logEntry("InitScreen", "（例外）settingsに最初のスクリーンが設定されていません。初期化しません。");
        return;
    }
    center_pos = first->localPosition();
    now_screen = 0;
}

void ScreenController::Start() {
    setActive(DenyScreen, false);
    DropScreen();

    auto* rect = Screen ? Screen->getComponent<engine::ScrollRect>() : nullptr;
    if (rect) {
        rect->StopMovement();
        rect->draggable = false;
    } else {
        logEntry("Start", "（例外）scrollRectがNULLです");
    }

    engine::ScrollSnap* snap = snapper();
    if (!snap) {
        logEntry("Start", "（例外）scrollSnapがNULLです");
        return;
    }
    snap->GoToScreen(snap->CellIndex() + 1);
    snap->GoToScreen(snap->CellIndex() - 1);
    if (screenDelegate) screenDelegate->OnEndTransMove(this, now_screen);
    // The strip may outlive this controller for a frame while the scene goes away.
    auto self = refAs<ScreenController>();
    snap->onRelease.add("ScreenController.Start", [](int) {});
    snap->onRelease.add(kPageChangedKey, [self](int page) {
        if (ScreenController* s = self.get()) s->OnPageChanged(page);
    });
}

void ScreenController::OnPageChanged(int /*page*/) {
    engine::ScrollSnap* snap = snapper();
    prev_screen = now_screen;
    now_screen = snap ? snap->CurrentPage() : now_screen;
    if (validScreen(now_screen))
        logEntry("OnPageChanged", "（通常）ページ切り替え完了。スクリーン名「" + settings[now_screen].name + "」");
    startRoutine(SettleAfterSnap());
}

engine::Routine ScreenController::SettleAfterSnap() {
    // The snapper's own movement is given this long before the view counts as settled.
    co_await engine::waitSeconds(0.3);
    setActive(LeftBtn, true);
    setActive(RightBtn, true);
    if (screenDelegate) screenDelegate->OnEndTransMove(this, now_screen);
    setActive(DenyScreen, false);
}

void ScreenController::showBloker() {
    if (gameController && gameController->bloker) gameController->bloker->BlokerShow();
}

void ScreenController::Next() { snapBy(1); }

void ScreenController::Previous() { snapBy(-1); }

void ScreenController::snapBy(int step) {
    showBloker();
    engine::ScrollSnap* snap = snapper();
    if (!snap) return;
    MainController::PlaySE_UI_btn(world());
    setActive(DenyScreen, true);
    if (screenDelegate) screenDelegate->OnBeginTransMove(this, now_screen);
    setActive(LeftBtn, false);
    setActive(RightBtn, false);
    snap->GoToScreen(snap->CellIndex() + step);
}

std::vector<engine::GameObject*> ScreenController::pagesBeside() const {
    engine::ScrollSnap* snap = snapper();
    engine::GameObject* pages = content();
    if (!snap || !pages) return {};
    std::vector<engine::GameObject*> strip;
    for (auto& page : pages->children())
        if (!page->isDestroyed()) strip.push_back(page.get());
    const int count = static_cast<int>(strip.size());
    std::vector<engine::GameObject*> beside;
    if (count == 0) return beside;
    for (int step : {1, -1}) {
        int page = snap->CurrentPage() + step;
        if (snap->wrapAround) page = (page % count + count) % count;
        if (page < 0 || page >= count || page == snap->CurrentPage()) continue;
        if (std::find(beside.begin(), beside.end(), strip[page]) == beside.end()) beside.push_back(strip[page]);
    }
    return beside;
}

// ---------------------------------------------------------------- the two groups

void ScreenController::DropScreen() {
    engine::GameObject* pages = content();
    engine::GameObject* evac = evacuation();
    if (!pages || !evac) {
        logEntry("DropScreen", "（例外）スクリーンのcontentまたはEvacuationがありません。");
        return;
    }
    std::vector<engine::GameObject*> indoor;
    for (auto& page : pages->children())
        if (page->name() == "E" || page->name() == "F" || page->name() == "G") indoor.push_back(page.get());
    for (engine::GameObject* page : indoor) page->setParent(evac);
    if (engine::ScrollSnap* snap = snapper()) snap->SetPageCount(pages->childCount());
}

void ScreenController::ExchangeScreen() {
    engine::GameObject* pages = content();
    engine::GameObject* evac = evacuation();
    if (!pages || !evac) {
        logEntry("ExchangeScreen", "（例外）スクリーンのcontentまたはEvacuationがありません。");
        return;
    }
    std::vector<engine::GameObject*> inView, waiting;
    for (auto& page : pages->children()) inView.push_back(page.get());
    for (auto& page : evac->children()) waiting.push_back(page.get());
    for (engine::GameObject* page : inView) page->setParent(evac);
    for (engine::GameObject* page : waiting) page->setParent(pages);
    if (engine::ScrollSnap* snap = snapper()) snap->UpdateLayout();
}

void ScreenController::sort(engine::GameObject* parent) {
    if (!parent) return;
    std::vector<engine::GameObject*> kids;
    for (auto& k : parent->children()) kids.push_back(k.get());
    std::sort(kids.begin(), kids.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
    for (engine::GameObject* k : kids) k->setAsLastSibling();
}

void ScreenController::SwitchScreen() {
    showBloker();
    ExchangeScreen();
    sort(content());
    if (engine::ScrollSnap* snap = snapper()) snap->GoToScreen(0);
    entranceInterstitial();
}

void ScreenController::entranceInterstitial() {
    double elapsed = world().now() - show_time;
    if (!gameController || gameController->ads_iriguti != 1) return;
    engine::Log::write("経過秒数 === " + numberText(elapsed));
    const auto& prefs = world().services().prefs;
    float limit = prefs ? prefs->getFloat("IRIGUTI_LIMIT_SECOUND", MainController::IRIGUTI_LIMIT_SECOUND)
                        : MainController::IRIGUTI_LIMIT_SECOUND;
    if (elapsed < limit || MainController::APPLY_CHECK(world())) return;
    VideoAds* ads = Singleton<VideoAds>::Instance(world());
    if (!ads || !ads->isAvailable_Interstitial()) {
        engine::Log::write("インタースティシャル動画在庫なし");
        return;
    }
    engine::Log::write("入り口Ads表示します");
    engine::GameObject* overlay = gameController->WaitAdView.get();
    auto* wait = overlay ? overlay->getComponent<WaitAdview>() : nullptr;
    if (!wait) {
        logEntry("SwitchScreen", "（例外）WaitAdViewにWaitAdviewがアタッチされていません。");
        return;
    }
    overlay->setActive(true);
    wait->StartPauseAds();
    show_time = world().now();
}

// ---------------------------------------------------------------- the jump

void ScreenController::ScreenMove(int screen_num) { startRoutine(TransScreen(screen_num, fadeinterval)); }

ScreenController::JumpFade ScreenController::beginJumpFade(float interval) {
    JumpFade fade;
    fade.interval = interval;
    if (engine::GameObject* page = pageObject(now_screen)) fade.target = page->localPosition();
    isFading = true;
    return fade;
}

bool ScreenController::advanceJumpFade(JumpFade& fade) {
    float dt = static_cast<float>(world().deltaTime());
    if (!fade.swapped) {
        if (fade.t <= fade.interval) {
            fadeAlpha = fade.interval > 0 ? fade.t / fade.interval : 1;
            fade.t += dt;
            return true;
        }
        // The display is black now: the two pages exchange places unseen.
        if (engine::GameObject* prev = pageObject(prev_screen)) prev->setLocalPosition(fade.target);
        if (engine::GameObject* next = pageObject(now_screen)) next->setLocalPosition(center_pos);
        fade.swapped = true;
        fade.t = 0;
    }
    if (fade.t <= fade.interval) {
        fadeAlpha = fade.interval > 0 ? 1 - fade.t / fade.interval : 0;
        fade.t += dt;
        return true;
    }
    return false;
}

bool ScreenController::canJumpTo(int screen_num, const char* operation) const {
    if (validScreen(screen_num) && validScreen(now_screen)) return true;
    logEntry(operation, "（例外）スクリーン番号（移動元" + std::to_string(now_screen) + "、移動先" +
                            std::to_string(screen_num) + "）がsettingsの範囲外です。移動しません。");
    return false;
}

engine::Routine ScreenController::TransScreen(int screen_num, float interval) {
    if (!canJumpTo(screen_num, "TransScreen")) co_return;
    CompleteTransMoveHandler.add(kTransMoveCallBackKey, [this] { TransMoveCallBack(); });
    prev_screen = now_screen;
    now_screen = screen_num;
    MoveBtnInit();
    JumpFade fade = beginJumpFade(interval);
    while (advanceJumpFade(fade)) co_await engine::nextFrame();
    isFading = false;
    MoveBtnLoad();
    if (!CompleteTransMoveHandler.empty()) CompleteTransMoveHandler.raise();
}

engine::Routine ScreenController::TransMove(int screen_num, float interval) {
    if (!canJumpTo(screen_num, "TransMove")) co_return;
    prev_screen = now_screen;
    now_screen = screen_num;
    MoveBtnInit();
    engine::GameObject* prev = pageObject(prev_screen);
    engine::GameObject* next = pageObject(now_screen);
    auto& tweens = world().tweens();
    if (screen_num != 0) {
        if (prev) tweens.moveLocal(prev, {-640, 0, 10}, interval);
        if (next) tweens.moveLocal(next, {0, 0, 10}, interval);
        co_await engine::waitSeconds(interval);
    } else if (prev && prev->name() == "Screen_02") {
        tweens.moveLocal(prev, {640, 0, 10}, interval);
        if (next) tweens.moveLocal(next, {0, 0, 10}, interval);
        co_await engine::waitSeconds(interval);
    } else {
        JumpFade fade = beginJumpFade(interval);
        while (advanceJumpFade(fade)) co_await engine::nextFrame();
        isFading = false;
    }
    engine::Log::write("移動完了ボタン表示");
    MoveBtnLoad();
}

void ScreenController::TransMoveCallBack() {
    CompleteTransMoveHandler.remove(kTransMoveCallBackKey);
    engine::GameObject* holder = world().findPath("Controller/GameController");
    auto* gc = holder ? holder->getComponent<GameController>() : nullptr;
    if (!gc) {
        logEntry("TransMoveCallBack", "（例外）Controller/GameControllerが見つかりません。");
        return;
    }
    engine::GameObject* stage = world().findRoot(gc->StageName);
    if (!stage) return;
    auto scripts = stage->components();
    for (auto& c : scripts)
        if (engine::hasMethod(*c, "TranceMoveComplete")) engine::callMethod(*c, "TranceMoveComplete");
}

void ScreenController::OnGUI(engine::DrawList& out) {
    if (isFading) out.fillScreen({fadeColor.r, fadeColor.g, fadeColor.b, fadeAlpha});
}

// ---------------------------------------------------------------- move buttons

void ScreenController::MoveBtnInit() {
    for (const engine::ObjRef* btn : {&LeftBtn, &RightBtn, &BottomBtn})
        if (engine::GameObject* o = btn->get())
            if (auto* b = o->getComponent<engine::Button>()) b->removeAllListeners();
    MoveBtnHide();
    isMoveBtnEnable = false;
}

void ScreenController::MoveBtnHide() {
    setActive(LeftBtn, false);
    setActive(RightBtn, false);
    setActive(BottomBtn, false);
    isMoveBtnEnable = false;
}

void ScreenController::MoveBtnLoad() {
    isMoveBtnEnable = true;
    setActive(LeftBtn, true);
    setActive(RightBtn, true);
}

void ScreenController::MoveBtnShow() { MoveBtnLoad(); }

std::string ScreenController::GetLocationName() {
    if (!validScreen(now_screen)) {
        logEntry("GetLocationName", "（例外）スクリーン番号" + std::to_string(now_screen) + "はsettingsの範囲外です。");
        return "";
    }
    return settings[now_screen].name;
}

namespace {
const engine::ClassRegistration<ScreenController> reg("ScreenController", "Component", [](auto& c) {
    c.field("settings", &ScreenController::settings);
    c.field("center_pos", &ScreenController::center_pos);
    c.field("now_screen", &ScreenController::now_screen);
    c.field("prev_screen", &ScreenController::prev_screen);
    c.inject("gameController", &ScreenController::gameController);
    c.inject("itemController", &ScreenController::itemController);
    c.inject("hintController", &ScreenController::hintController);
    c.inject("upwinController", &ScreenController::upwinController);
    c.inject("upitemController", &ScreenController::upitemController);
    c.inject("screenController", &ScreenController::screenController);
    c.inject("Screen", &ScreenController::Screen);
    c.inject("UpWindow", &ScreenController::UpWindow);
    c.inject("UpItem", &ScreenController::UpItem);
    c.inject("DenyScreen", &ScreenController::DenyScreen);
    c.field("DebugMode", &ScreenController::DebugMode);
    c.field("fadeAlpha", &ScreenController::fadeAlpha);
    c.field("isFading", &ScreenController::isFading);
    c.field("fadeColor", &ScreenController::fadeColor);
    c.field("fadeinterval", &ScreenController::fadeinterval);
    c.field("LeftBtn", &ScreenController::LeftBtn);
    c.field("RightBtn", &ScreenController::RightBtn);
    c.field("BottomBtn", &ScreenController::BottomBtn);
    c.field("isMoveBtnEnable", &ScreenController::isMoveBtnEnable);
    c.method("InitScreen", &ScreenController::InitScreen);
    c.method("Next", &ScreenController::Next);
    c.method("Previous", &ScreenController::Previous);
    c.method("SwitchScreen", &ScreenController::SwitchScreen);
    c.method("ExchangeScreen", &ScreenController::ExchangeScreen);
    c.method("DropScreen", &ScreenController::DropScreen);
    c.method("ScreenMove", &ScreenController::ScreenMove);
    c.method("TransMoveCallBack", &ScreenController::TransMoveCallBack);
    c.method("MoveBtnInit", &ScreenController::MoveBtnInit);
    c.method("MoveBtnHide", &ScreenController::MoveBtnHide);
    c.method("MoveBtnLoad", &ScreenController::MoveBtnLoad);
    c.method("MoveBtnShow", &ScreenController::MoveBtnShow);
    c.method("GetLocationName", &ScreenController::GetLocationName);
});
}  // namespace
