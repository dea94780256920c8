#include "flow/tutotial.h"

#include <functional>

#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace {
constexpr float kPage1X = 332;
constexpr float kPage2X = -397;
constexpr double kSlideSeconds = 0.1;

void logError(const std::string& operation, const std::string& message) {
    engine::Log::write("Tutotial/" + operation + ": （例外）" + message);
}
}  // namespace

void Tutotial::Awake() {
    auto self = refAs<Tutotial>();
    // A template that does not set a button names it instead: the child of the field's name.
    auto wire = [&](engine::Ref<engine::Button>& button, const char* name, std::function<void(Tutotial&)> fn) {
        if (!button)
            if (engine::GameObject* child = gameObject()->findChild(name))
                if (auto* own = child->getComponent<engine::Button>()) button = own->refAs<engine::Button>();
        engine::Button* b = button.get();
        if (!b) {
            logError("Awake", std::string(name) + "が設定されていません。");
            return;
        }
        b->addListener([self, fn] {
            if (Tutotial* t = self.get()) fn(*t);
        });
    };
    wire(closebtn, "closebtn", [](Tutotial& t) { t.close(); });
    wire(nextbtn, "nextbtn", [](Tutotial& t) {
        MainController::PlaySE_UI_btn();
        t.slideTo(kPage2X);
    });
    wire(prevbtn, "prevbtn", [](Tutotial& t) {
        MainController::PlaySE_UI_btn();
        t.slideTo(kPage1X);
    });
}

void Tutotial::close() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->playSE("keyboard1", 0);
    world().destroy(gameObject());
}

void Tutotial::slideTo(float x) {
    engine::GameObject* frame = bgFrame.get();
    if (!frame) {
        logError("slideTo", "bgFrameが設定されていません。");
        return;
    }
    setButtons(false);
    auto self = refAs<Tutotial>();
    world().tweens().moveLocalX(frame, x, kSlideSeconds)->onComplete([self] {
        if (Tutotial* t = self.get()) t->setButtons(true);
    });
}

// A panel that shows page 1 only keeps its next button dead through every slide, or a tap on
// "previous" would bring it back to life.
void Tutotial::setButtons(bool on) {
    if (engine::Button* b = nextbtn.get()) b->interactable = on && !nextHidden_;
    if (engine::Button* b = prevbtn.get()) b->interactable = on;
    if (engine::Button* b = closebtn.get()) b->interactable = on;
}

void Tutotial::Nextbtnhide() {
    nextHidden_ = true;
    if (engine::Button* b = nextbtn.get()) b->interactable = false;
}

void Tutotial::patarn2Show() {
    if (engine::GameObject* frame = bgFrame.get()) world().tweens().moveLocalX(frame, kPage2X, 0);
    else logError("patarn2Show", "bgFrameが設定されていません。");
    setButtons(true);
}

namespace {
const engine::ClassRegistration<Tutotial> reg("Tutotial", "Component", [](auto& c) {
    c.field("bgFrame", &Tutotial::bgFrame);
    c.field("nextbtn", &Tutotial::nextbtn);
    c.field("prevbtn", &Tutotial::prevbtn);
    c.field("closebtn", &Tutotial::closebtn);
    c.method("Nextbtnhide", &Tutotial::Nextbtnhide);
    c.method("patarn2Show", &Tutotial::patarn2Show);
});
}  // namespace
