/*
 * Runs the ending as a chain of callbacks in which the end of one step starts the next:
 * OnCoverFaded, OnBackgroundSlid, then OnAirlineShown, which brings up the title and review
 * buttons. A missing picture does not break the chain, because fade and OnCoverFaded then go
 * straight to the next step. The callbacks hold this component through a Ref, so one that arrives
 * after it is gone does nothing. Sounds run beside the chain in StartSE, and leaving goes through
 * the shared FadeManager.
 */
#include "flow/end.h"

#include <functional>

#include "ads/utilitie.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "flow/my_fade.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace {

constexpr float kFadeSpeed = 0.01f;
constexpr float kBackgroundEndY = -1017;
constexpr double kBackgroundSlideSeconds = 3;

void logError(const std::string& operation, const std::string& message) {
    engine::Log::write("End/" + operation + ": （例外）" + message);
}

// Fades the object in or out; the callback runs when the fade ends. Without the object the
// callback runs at once, so a scene missing a picture still reaches its buttons.
void fade(engine::GameObject* obj, bool in, const char* name, std::function<void()> done) {
    if (!obj) {
        logError("Start", std::string(name) + "が設定されていません。");
        if (done) done();
        return;
    }
    // The settings go onto a component added for this call, and one of the two flags picks the
    // direction. An empty callback is passed on as it is.
    myFade* f = obj->addComponent<myFade>();
    f->speed = kFadeSpeed;
    if (in) {
        f->isFadeIn = true;
        f->onCompleteFadeIn = std::move(done);
    } else {
        f->isFadeOut = true;
        f->onCompleteFadeOut = std::move(done);
    }
}

// An empty Ref is returned when the object or its Button is missing; wireButtons then adds no
// listener and the rest of the scene carries on.
engine::Ref<engine::Button> buttonOf(const engine::ObjRef& obj, const char* name) {
    engine::GameObject* o = obj.get();
    if (auto* b = o ? o->getComponent<engine::Button>() : nullptr) return b->refAs<engine::Button>();
    logError("Start", std::string(name) + "にボタンがありません。");
    return {};
}

void setShown(const engine::ObjRef& obj, bool shown) {
    if (engine::GameObject* o = obj.get()) o->setActive(shown);
}

}  // namespace

void End::Start() {
    // Wired first, because without a BlackBg the fade below runs OnCoverFaded before Start
    // returns.
    wireButtons();
    startRoutine(StartSE());
    auto self = refAs<End>();
    fade(BlackBg.get(), false, "BlackBg", [self] {
        if (End* e = self.get()) e->OnCoverFaded();
    });
}

void End::wireButtons() {
    TitleBtn = buttonOf(TitleBtnObj, "TitleBtnObj");
    ReviewBtn = buttonOf(ReviewBtnObj, "ReviewBtnObj");
    LineBtn = buttonOf(LineBtnObj, "LineBtnObj");
    auto self = refAs<End>();
    if (engine::Button* b = TitleBtn.get())
        b->addListener([self] {
            if (End* e = self.get()) e->BackToTitle();
        });
    // The store needs the world rather than this component, so no Ref to End is captured.
    if (engine::Button* b = ReviewBtn.get()) b->addListener([&world = world()] { Utilitie::store_open(world); });
    if (engine::Button* b = LineBtn.get())
        b->addListener([self] {
            if (End* e = self.get()) setShown(e->LineWindowObj, true);
        });
}

// Both end buttons go dead before the fade starts, so a second tap cannot start another.
void End::BackToTitle() {
    if (engine::Button* b = TitleBtn.get()) b->interactable = false;
    if (engine::Button* b = ReviewBtn.get()) b->interactable = false;
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("TitleScene", 1);
}

// The bundles are only asked about, not waited for: the sounds start two frames in either way.
engine::Routine End::StartSE() {
    SoundManager* sound = Singleton<SoundManager>::Instance(world());
    // Without a sound service the ending plays silently; the picture chain does not wait for this
    // routine.
    if (!sound) co_return;
    sound->isLoaded("bgm");
    co_await engine::nextFrame();
    sound->isLoaded("se");
    co_await engine::nextFrame();
    sound->volumeBGM.vol = 0.2f;
    sound->playSE("airplane", 0);
    sound->playBGM("mainbgm");
}

void End::OnCoverFaded() {
    engine::Log::write("fadeout");
    setShown(BlackBg, false);
    engine::GameObject* bg = Bg.get();
    if (!bg) {
        logError("OnCoverFaded", "Bgが設定されていません。");
        OnBackgroundSlid();
        return;
    }
    auto self = refAs<End>();
    world().tweens().moveLocalY(bg, kBackgroundEndY, kBackgroundSlideSeconds)->onComplete([self] {
        if (End* e = self.get()) e->OnBackgroundSlid();
    });
}

void End::OnBackgroundSlid() {
    auto self = refAs<End>();
    fade(Air.get(), true, "Air", {});
    fade(thk.get(), true, "thk", {});
    // Of the three pictures, Airline is the one whose end brings up the buttons. If it is missing,
    // OnAirlineShown runs right here, before the title picture's fade is set up.
    fade(Airline.get(), true, "Airline", [self] {
        if (End* e = self.get()) e->OnAirlineShown();
    });
    // The title button's picture fades in once the button is shown.
    fade(TitleBtnObj.get(), true, "TitleBtnObj", {});
    engine::Log::write("自社広告表示します");
    jishashow();
}

void End::OnAirlineShown() {
    setShown(TitleBtnObj, true);
    setShown(ReviewBtnObj, true);
}

// The ending's panel asks only whether the internet can be reached; the own server's switches
// are not consulted here.
void End::jishashow() {
    engine::SystemServices* system = world().services().system.get();
    // No system service counts as offline: no panel is made, and the buttons do not depend on it.
    if (!system || !system->internetReachable()) return;
    engine::GameObject* panel = world().instantiateTemplate("JishaAdsView");
    if (!panel) return;
    panel->setPosition({0, 0, 0});
    panel->setRotation(0);
    panel->setParent(world().findRoot("UI"));
    engine::Log::write("seisei");
    // Looked up by class name, so this code needs no header for that class. If the component is
    // missing, the panel stays in the scene and jishaadsview stays empty.
    if (engine::Component* view = panel->getComponentByClassName("JishaAdsView"))
        jishaadsview = view->refAs<engine::Component>();
    else logError("jishashow", "JishaAdsViewにJishaAdsViewがアタッチされていません。");
}

namespace {
// TitleBtn, ReviewBtn and LineBtn are left out, since wireButtons fills them from the objects
// registered here.
const engine::ClassRegistration<End> reg("End", "Component", [](auto& c) {
    c.field("Bg", &End::Bg);
    c.field("BlackBg", &End::BlackBg);
    c.field("Air", &End::Air);
    c.field("thk", &End::thk);
    c.field("Airline", &End::Airline);
    c.field("TitleBtnObj", &End::TitleBtnObj);
    c.field("ReviewBtnObj", &End::ReviewBtnObj);
    c.field("LineBtnObj", &End::LineBtnObj);
    c.field("ReviewWindow", &End::ReviewWindow);
    c.field("LineWindowObj", &End::LineWindowObj);
});
}  // namespace
