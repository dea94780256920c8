/*
 * Drives a stage from its chapter window to its result window, and handles screen moves, menus,
 * tutorials and a short input lock on the way. CsvLoadFinish arms the chapter window, a press
 * fades it out through the shared FadeManager, and FadeCallBack then has it removed.
 * OnStageClearEvent runs the result sequence as two routines side by side, and the Next and Go
 * methods leave by loading another scene. Start has to run before the result sequence, since it
 * fills ResultWindowParts. Missing windows and controllers are logged or skipped rather than
 * stopping the scene.
 */
#include "scene/game_controller.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "ads/ad_banner.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "flow/bloker.h"
#include "flow/fade_manager.h"
#include "flow/menu.h"
#include "flow/my_extention.h"
#include "flow/tutotial.h"
#include "hints/hint_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"

namespace {

void logEntry(const std::string& operation, const std::string& message) {
    engine::Log::write("GameController/" + operation + ": " + message);
}

// Accepts an empty reference and does nothing, which lets callers pass list entries and optional
// windows unchecked.
void setActive(const engine::ObjRef& obj, bool active) {
    if (engine::GameObject* o = obj.get()) o->setActive(active);
}

AdBanner* banner(engine::World& world) { return Singleton<AdBanner>::Instance(world); }

// A screen number written in the scene: an optional sign and decimal digits, nothing else.
std::optional<int> decimalNumber(const std::string& text) {
    // digits is the index of the first digit, 1 after a sign and otherwise 0. If it equals the
    // length there are no digits, so an empty text, "+" and "-" are all refused.
    size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digits == text.size()) return std::nullopt;
    for (size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // from_chars reads a minus sign but not a plus, so a plus is stepped over: "+5" gives 5 and
    // "-3" gives -3.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    int value = 0;
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    // The scan has already settled the form; this catches values outside int, such as
    // "3000000000".
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

const char* bannerResultName(BANNER_RESULT r) {
    switch (r) {
        case BANNER_RESULT::SUCESS: return "SUCESS";
        case BANNER_RESULT::STOP: return "STOP";
        case BANNER_RESULT::FAILED: return "FAILED";
    }
    return "UNKNOWN";
}

const char* const kBannerHandlerKey = "GameController.BannerHandler";

}  // namespace

// The fader is app-wide and may still hold the subscription of a controller of an earlier
// scene; a key of its own lets each controller remove exactly its own.
std::string GameController::fadeCallBackKey() const {
    return "GameController.FadeCallBack/" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// Fetches the fader on first use as well as in Start, so methods called before Start can still get
// one. Callers test for null.
FadeManager* GameController::fader() {
    if (!fademanager) fademanager = Singleton<FadeManager>::Instance(world());
    return fademanager;
}

void GameController::Start() {
    if (screenController) screenController->InitScreen();
    fademanager = Singleton<FadeManager>::Instance(world());
    if (AdBanner* b = banner(world())) b->BannerShow();
    if (const auto& prefs = world().services().prefs)
        ads_iriguti = prefs->getInt("ADS_IRIGUTI", MainController::Ads_iriguti);
    const std::string& scene = world().activeSceneName();
    if (scene == "OpeningScene" || scene == "EndingScene")
        if (AdBanner* b = banner(world())) b->BannerHide();

    if (engine::GameObject* chapter = ChapterWindow.get()) {
        // The chapter picture is set fully opaque so that the later fade-out starts from a solid
        // image.
        if (auto* image = chapter->getComponent<engine::Image>()) image->setAlpha(1);
        for (auto& child : chapter->children())
            if (child->name() != "StartBtn") MyExtention::SetActive(child.get(), true);
    } else {
        logEntry("Start", "（例外）ChapterWindowが設定されていません。");
    }

    // Cleared before filling because the list is also a registered field; entries already in it
    // would shift the positions TransScreen relies on.
    ResultWindowParts.clear();
    // AfterStoryWindow leaves an empty reference rather than being left out, so every list
    // position equals the child's position under ResultWindow.
    if (engine::GameObject* result = ResultWindow.get()) {
        // The after-story window has a life of its own: the clear sequence never touches it.
        for (auto& child : result->children())
            ResultWindowParts.push_back(child->name() == "AfterStoryWindow" ? engine::ObjRef() : child->ref());
        if (engine::GameObject* next = result->findChild("NextBtn"))
            if (auto* button = next->getComponent<engine::Button>()) {
                auto self = refAs<GameController>();
                button->addListener([self] {
                    if (GameController* gc = self.get()) gc->NextStage();
                });
            }
    } else {
        logEntry("Start", "（例外）ResultWindowが設定されていません。");
    }
}

// ---------------------------------------------------------------- chapter window

void GameController::CsvLoadFinish() {
    // A missing hintController costs the hints only; the chapter window is still armed below, so
    // play can begin.
    if (hintController) hintController->HintLoad();
    else logEntry("CsvLoadFinish", "（例外）hintControllerがありません。ヒントを読み込めません。");
    startRoutine(AddEventWait());
}

engine::Routine GameController::AddEventWait() {
    co_await engine::waitSeconds(1);
    engine::GameObject* chapter = ChapterWindow.get();
    // Looked up after the wait, since the window may have been destroyed during that second.
    if (!chapter) co_return;
    auto self = refAs<GameController>();
    chapter->addComponent<engine::EventTrigger>()->addPointerDown([self](const engine::PointerEvent&) {
        if (GameController* gc = self.get()) gc->ChapterAnimationStart();
    });
}

void GameController::ChapterAnimationStart() {
    // Further presses during the fade would otherwise start a second fade and play the sound
    // again. Nothing here sets the flag back, so the sequence runs once per controller.
    if (isChapterAnimationStart) return;
    isChapterAnimationStart = true;
    MainController::PlaySE_UI_btn(world());
    engine::GameObject* chapter = ChapterWindow.get();
    if (!chapter) return;
    if (engine::GameObject* start = chapter->findChild("StartBtn")) start->setActive(false);
    FadeManager* f = fader();
    if (!f) return;
    f->startRoutine(f->TransFadeOut(chapter->getComponent<engine::Image>(), 1));
    // The fader outlives the scene; a scene change during the fade must not call into a dead controller.
    auto self = refAs<GameController>();
    f->CompleteFadeOutHandler.add(fadeCallBackKey(), [self] {
        if (GameController* gc = self.get()) gc->FadeCallBack();
    });
}

void GameController::FadeCallBack() {
    // Unsubscribes before anything else: the fader is shared, and a later fade-out would otherwise
    // run ChapterStart again.
    if (FadeManager* f = fader()) f->CompleteFadeOutHandler.remove(fadeCallBackKey());
    startRoutine(ChapterStart());
}

engine::Routine GameController::ChapterStart() {
    if (engine::GameObject* chapter = ChapterWindow.get()) world().destroy(chapter);
    co_await engine::waitSeconds(0.5);
    engine::Log::write("ChapterStart");
}

// ---------------------------------------------------------------- location moves

void GameController::LocationMove(std::string move) {
    if (!screenController) {
        logEntry("LocationMove", "（例外）screenControllerがありません。移動しません。");
        return;
    }
    // The words name moves between particular screens and act only from certain ones: left goes 3
    // to 2 and 7 to 6, right goes 0 to 1 and 6 to 7, center goes 1 to 0. From any other screen the
    // target stays empty and nothing moves.
    const int now = screenController->now_screen;
    std::optional<int> target;
    if (move == "left") {
        if (now == 3) target = 2;
        else if (now == 7) target = 6;
    } else if (move == "right") {
        engine::Log::write(std::to_string(now));
        if (now == 0) target = 1;
        else if (now == 6) target = 7;
    } else if (move == "center") {
        if (now == 1) target = 0;
    } else {
        // Anything else must be a screen number, which is used whatever the current screen is: "4"
        // asks for screen 4.
        target = decimalNumber(move);
        if (!target) {
            logEntry("LocationMove", "（例外）移動先「" + move + "」は10進の整数ではありません。移動しません。");
            return;
        }
    }
    if (target) screenController->ScreenMove(*target);
}

void GameController::MoveBtnHide() {
    if (screenController) screenController->MoveBtnHide();
}

// ---------------------------------------------------------------- stage clear

void GameController::OnStageClearEvent() {
    engine::Log::write("OnStageClearEvent");
    // The opening skips the result window: it goes straight to Stage1 and returns before the clear
    // sequence starts.
    if (world().activeSceneName() == "OpeningScene") {
        if (FadeManager* f = fader()) f->LoadScene("Stage1", 1);
        return;
    }
    startRoutine(TransScreen(fadeinterval));
    if (AdBanner* b = banner(world())) b->BannerHide();
}

engine::GameObject* GameController::resultNextBtn() const {
    engine::GameObject* result = ResultWindow.get();
    return result ? result->find("UI_ResultBase/NextBtn") : nullptr;
}

engine::Routine GameController::TransScreen(float interval) {
    // Started first so its two seconds run alongside the fade, not after it. It looks the button
    // up only after that wait, by which time the code below has already switched the button off.
    startRoutine(CheckNextBtn());
    engine::GameObject* result = ResultWindow.get();
    if (!result) {
        logEntry("TransScreen", "（例外）ResultWindowが設定されていません。");
        co_return;
    }
    result->setActive(true);
    if (engine::GameObject* next = resultNextBtn()) next->setActive(false);
    setMenuHiddenActive(false);
    isFading = true;

    auto* image = result->getComponent<engine::Image>();
    // Alpha follows elapsed time, not a frame count: with an interval of 1 and frames of 0.25
    // seconds it takes the values 0, 0.25, 0.5, 0.75 and 1. An interval of 0 goes straight to full
    // alpha and avoids the division by zero.
    for (float t = 0; t <= interval;) {
        if (image) image->setAlpha(interval > 0 ? t / interval : 1);
        t += static_cast<float>(world().deltaTime());
        co_await engine::nextFrame();
    }
    // RectBannerShow waits until the fade is over, and the parts follow one second after it.
    if (AdBanner* b = banner(world())) b->RectBannerShow();
    co_await engine::waitSeconds(1);

    for (auto& part : ResultWindowParts) setActive(part, true);
    // If the list has an eighth entry, it is switched off again here. This has to come after the
    // loop, which would otherwise switch it back on.
    if (ResultWindowParts.size() > 7) setActive(ResultWindowParts[7], false);
}

// Waits by time alone; isBannercomplete is not consulted, so the button comes back even if no
// banner ever reports.
engine::Routine GameController::CheckNextBtn() {
    engine::Log::write("ネクストボタンを表示していいかチェック開始");
    co_await engine::waitSeconds(2);
    engine::Log::write("バナーイベント完了 ネクスト有効化します");
    engine::GameObject* next = resultNextBtn();
    if (!next) co_return;
    next->setActive(true);
    if (auto* button = next->getComponent<engine::Button>()) button->setEnabled(true);
}

void GameController::BannerHandler(AdBanner* sender, BANNER_RESULT result) {
    // The subscription under this key ends with the first report, whatever its result. STOP drops
    // it without marking the banner complete.
    if (AdBanner* b = sender ? sender : banner(world())) b->onBannerHandler.remove(kBannerHandlerKey);
    engine::Log::write(std::string("Banner_RESULT === ") + bannerResultName(result));
    if (result == BANNER_RESULT::FAILED) {
        BannerComplete("FAILED");
        engine::Log::write("BannerHandler バナー表示失敗");
    } else if (result == BANNER_RESULT::SUCESS) {
        BannerComplete("SUCESS");
        engine::Log::write("BannerHandler バナー表示成功");
    }
}

// Success and failure both count as complete; the text does not change the outcome.
void GameController::BannerComplete(std::string /*result*/) { isBannercomplete = true; }

// ---------------------------------------------------------------- leaving the scene

void GameController::NextStage() {
    // With StageNo 3 this loads Stage4, NextEscapeStage loads Stage3 and NextMinigameStage loads
    // Stage4_Mini1. Of the methods that leave the scene, only this one also calls RectBannerHide,
    // undoing the RectBannerShow of TransScreen.
    if (AdBanner* b = banner(world())) b->BannerHide();
    if (FadeManager* f = fader()) f->LoadScene("Stage" + std::to_string(StageNo + 1), 1);
    if (AdBanner* b = banner(world())) b->RectBannerHide();
}

void GameController::NextEscapeStage() {
    if (FadeManager* f = fader()) f->LoadScene("Stage" + std::to_string(StageNo), 1);
    if (AdBanner* b = banner(world())) b->BannerHide();
}

void GameController::NextMinigameStage() {
    if (FadeManager* f = fader()) f->LoadScene("Stage" + std::to_string(StageNo + 1) + "_Mini1", 1);
    if (AdBanner* b = banner(world())) b->BannerHide();
}

void GameController::GoTitle() {
    if (FadeManager* f = fader()) f->LoadScene("TitleScene", 1);
    if (AdBanner* b = banner(world())) b->BannerHide();
}

void GameController::GoStageSelect() {
    if (FadeManager* f = fader()) f->LoadScene("StageSelectScene", 1);
    if (AdBanner* b = banner(world())) b->BannerHide();
}

void GameController::StageClearUPWindowCloseEvent() {
    if (itemController) itemController->UpWindowClose();
    MoveBtnHide();
}

void GameController::EscapeStageClearEvent() {
    if (itemController) itemController->UpWindowClose();
    MoveBtnHide();
}

// ---------------------------------------------------------------- menu and hint windows

void GameController::setMenuHiddenActive(bool active) {
    // Shared by the clear sequence, the menu and the hint window. No count is kept, so the last
    // call decides.
    for (auto& obj : MenuHiddenObjects) setActive(obj, active);
}

void GameController::MenuWindowShow() {
    MainController::PlaySE_UI_btn(world());
    engine::GameObject* window = MenuWindow.get();
    // The hidden objects and the banners change even if the Menu component is absent; only the
    // menu's own show step depends on it.
    if (auto* menu = window ? window->getComponent<Menu>() : nullptr) menu->MenuShow();
    else logEntry("MenuWindowShow", "（例外）MenuWindowにMenuがアタッチされていません。");
    setMenuHiddenActive(false);
    if (AdBanner* b = banner(world())) {
        b->RectBannerShow();
        b->BannerHide();
    }
}

void GameController::MenuWindowClose() {
    MainController::PlaySE_UI_btn(world());
    engine::GameObject* window = MenuWindow.get();
    if (auto* menu = window ? window->getComponent<Menu>() : nullptr) menu->MenuClose();
    else logEntry("MenuWindowClose", "（例外）MenuWindowにMenuがアタッチされていません。");
    setMenuHiddenActive(true);
    if (AdBanner* b = banner(world())) {
        b->RectBannerHide();
        b->BannerShow();
    }
}

void GameController::HintWindowShow() {
    MainController::PlaySE_UI_btn(world());
    if (hintController) hintController->CsVHintLoadedMake();
    setActive(HintWindow, true);
    setMenuHiddenActive(false);
}

void GameController::HintWindowClose() {
    MainController::PlaySE_UI_btn(world());
    setActive(HintWindow, false);
    setMenuHiddenActive(true);
}

// ---------------------------------------------------------------- tutorials

void GameController::showTutorial(bool secondPattern) {
    engine::GameObject* panel = world().instantiateTemplate("Tutorial");
    if (!panel) return;
    panel->setPosition({0, 0, 0});
    panel->setRotation(0);
    if (auto* tutorial = panel->getComponent<Tutotial>()) {
        // The flag picks which of two Tutotial calls prepares the panel; a panel lacking the
        // component is logged and still goes on to setParent.
        if (secondPattern) tutorial->patarn2Show();
        else tutorial->Nextbtnhide();
    } else {
        logEntry(secondPattern ? "TutotialShow2" : "TutotialShow",
                 "（例外）TutorialにTutotialがアタッチされていません。");
    }
    panel->setParent(world().findRoot("UI"));
}

void GameController::TutotialShow() { showTutorial(false); }

void GameController::TutotialShow2() { showTutorial(true); }

// ---------------------------------------------------------------- timers and the input lock

void GameController::CoroutineTimer(float sec) { startRoutine(Timer(sec)); }

engine::Routine GameController::Timer(float sec) {
    co_await engine::waitSeconds(sec);
    // The handler is tested after the wait, so a subscriber added while the timer runs is still
    // called. Overlapping timers share this one handler and raise it once each.
    if (!CompleteCoroutineHandler.empty()) CompleteCoroutineHandler.raise();
}

void GameController::OnPointterEvent(engine::GameObject* obj) {
    // The pressed object says which world's input to lock.
    engine::GameObject* controller = obj ? obj->world().findRoot("Controller") : nullptr;
    // The names Controller and GameController are the scene path to the lock's owner, so renaming
    // either object makes this end in the log entry.
    engine::GameObject* holder = controller ? controller->findChild("GameController") : nullptr;
    auto* gc = holder ? holder->getComponent<GameController>() : nullptr;
    if (!gc) {
        logEntry("OnPointterEvent", "（例外）Controller/GameControllerが見つかりません。");
        return;
    }
    gc->EventSystemOff(0.2f);
}

// Overload without a parameter for the registration below; it starts the search from this object's
// own world.
void GameController::OnPointterEvent() { OnPointterEvent(gameObject()); }

void GameController::EventSystemOff(float interval) {
    if (!EventSystemObj) {
        logEntry("EventSystemOff", "（例外）EventSystemObjが設定されていません。");
        return;
    }
    startRoutine(InputLock(interval));
}

engine::Routine GameController::InputLock(float interval) {
    // The wait belongs to this controller and not to EventSystemObj, which is inactive during the
    // interval and has to be switched on by something else.
    setActive(EventSystemObj, false);
    co_await engine::waitSeconds(interval);
    setActive(EventSystemObj, true);
}

namespace {
// The strings are the names given to the registry, separate from the C++ names; a renamed member
// keeps its old registered name until the string is changed too.
const engine::ClassRegistration<GameController> reg("GameController", "Component", [](auto& c) {
    c.inject("gameController", &GameController::gameController);
    c.inject("itemController", &GameController::itemController);
    c.inject("hintController", &GameController::hintController);
    c.inject("upwinController", &GameController::upwinController);
    c.inject("upitemController", &GameController::upitemController);
    c.inject("screenController", &GameController::screenController);
    c.inject("Screen", &GameController::Screen);
    c.inject("UpWindow", &GameController::UpWindow);
    c.inject("UpItem", &GameController::UpItem);
    c.inject("queryManager", &GameController::queryManager, "QueryManager");
    c.field("StageNo", &GameController::StageNo);
    c.field("StageName", &GameController::StageName);
    c.field("WindowActiveObj", &GameController::WindowActiveObj);
    c.field("bloker", &GameController::bloker);
    c.field("ChapterWindow", &GameController::ChapterWindow);
    c.field("WaitAdView", &GameController::WaitAdView);
    c.field("ads_iriguti", &GameController::ads_iriguti);
    c.field("isChapterAnimationStart", &GameController::isChapterAnimationStart);
    c.field("ResultWindow", &GameController::ResultWindow);
    c.field("ResultWindowParts", &GameController::ResultWindowParts);
    c.field("isFading", &GameController::isFading);
    c.field("fadeinterval", &GameController::fadeinterval);
    c.field("isBannercomplete", &GameController::isBannercomplete);
    c.field("MenuHiddenObjects", &GameController::MenuHiddenObjects);
    c.field("MenuWindow", &GameController::MenuWindow);
    c.field("HintWindow", &GameController::HintWindow);
    c.field("HintErrWindow", &GameController::HintErrWindow);
    c.field("EventSystemObj", &GameController::EventSystemObj);
    c.method("CsvLoadFinish", &GameController::CsvLoadFinish);
    c.method("ChapterAnimationStart", &GameController::ChapterAnimationStart);
    c.method("FadeCallBack", &GameController::FadeCallBack);
    c.method("LocationMove", &GameController::LocationMove);
    c.method("MoveBtnHide", &GameController::MoveBtnHide);
    c.method("OnStageClearEvent", &GameController::OnStageClearEvent);
    c.method("BannerComplete", &GameController::BannerComplete);
    c.method("NextStage", &GameController::NextStage);
    c.method("NextEscapeStage", &GameController::NextEscapeStage);
    c.method("NextMinigameStage", &GameController::NextMinigameStage);
    c.method("GoTitle", &GameController::GoTitle);
    c.method("GoStageSelect", &GameController::GoStageSelect);
    c.method("StageClearUPWindowCloseEvent", &GameController::StageClearUPWindowCloseEvent);
    c.method("EscapeStageClearEvent", &GameController::EscapeStageClearEvent);
    c.method("MenuWindowShow", &GameController::MenuWindowShow);
    c.method("MenuWindowClose", &GameController::MenuWindowClose);
    c.method("HintWindowShow", &GameController::HintWindowShow);
    c.method("HintWindowClose", &GameController::HintWindowClose);
    c.method("TutotialShow", &GameController::TutotialShow);
    c.method("TutotialShow2", &GameController::TutotialShow2);
    c.method("CoroutineTimer", &GameController::CoroutineTimer);
    // OnPointterEvent is overloaded, so its address is ambiguous without the cast, which picks the
    // version without parameters.
    c.method("OnPointterEvent", static_cast<void (GameController::*)()>(&GameController::OnPointterEvent));
    c.method("EventSystemOff", &GameController::EventSystemOff);
});
}  // namespace
