/*
 * Slides a frame holding two pages sideways and keeps three buttons in step with the page shown.
 * Awake wires the buttons to close and slideTo. slideTo turns them off and starts the tween, whose
 * completion callback records the page and calls setButtons(true). Nextbtnhide and patarn2Show
 * change the same state, nextHidden_ and onPage2_, from outside and refresh the buttons at once.
 */
#include "flow/tutotial.h"

#include <functional>

#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

namespace {
// Local x of bgFrame for each page; a slide covers 729 units in a tenth of a second.
constexpr float kPage1X = 332;
constexpr float kPage2X = -397;
constexpr double kSlideSeconds = 0.1;
// How much of its colour a dead button keeps.
constexpr float kDeadAlpha = 0.35f;

void logError(const std::string& operation, const std::string& message) {
    engine::Log::write("Tutotial/" + operation + ": （例外）" + message);
}

// A button and its label faded while it can do nothing.
void showUsable(engine::Button* b, bool usable) {
    if (!b) return;
    b->interactable = usable;
    const float alpha = usable ? 1.0f : kDeadAlpha;
    if (auto* image = b->gameObject()->getComponent<engine::Image>()) image->color.a = alpha;
    if (engine::GameObject* label = b->gameObject()->findChild("label"))
        if (auto* text = label->getComponent<engine::Text>()) text->color.a = alpha;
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
        // A missing button is logged and skipped, and the others are still wired.
        if (!b) {
            logError("Awake", std::string(name) + "が設定されていません。");
            return;
        }
        // The listener outlives this call, so it holds self and fn by value; the ref check drops a
        // tap that comes after the panel is gone.
        b->addListener([self, fn] {
            if (Tutotial* t = self.get()) fn(*t);
        });
    };
    wire(closebtn, "closebtn", [](Tutotial& t) { t.close(); });
    wire(nextbtn, "nextbtn", [](Tutotial& t) {
        MainController::PlaySE_UI_btn(t.world());
        t.slideTo(kPage2X);
    });
    wire(prevbtn, "prevbtn", [](Tutotial& t) {
        MainController::PlaySE_UI_btn(t.world());
        t.slideTo(kPage1X);
    });
    setButtons(true);
}

void Tutotial::close() {
    // Without a sound manager the panel still closes, only silently.
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) sound->playSE("keyboard1", 0);
    world().destroy(gameObject());
}

void Tutotial::slideTo(float x) {
    engine::GameObject* frame = bgFrame.get();
    // Checked before the buttons are turned off: with no tween, no callback would turn them on
    // again.
    if (!frame) {
        logError("slideTo", "bgFrameが設定されていません。");
        return;
    }
    setButtons(false);
    auto self = refAs<Tutotial>();
    // The exact float comparison holds because the callers pass the constant itself.
    const bool toPage2 = x == kPage2X;
    world().tweens().moveLocalX(frame, x, kSlideSeconds)->onComplete([self, toPage2] {
        if (Tutotial* t = self.get()) {
            // Recorded when the slide ends, and before setButtons, which reads it to choose the
            // live buttons.
            t->onPage2_ = toPage2;
            t->setButtons(true);
        }
    });
}

// During a slide every button is only out of reach, its look kept, so nothing flickers; once
// a page stands, each button is live exactly when it would do something there.
void Tutotial::setButtons(bool on) {
    if (!on) {
        for (engine::Button* b : {nextbtn.get(), prevbtn.get(), closebtn.get()})
            if (b) b->interactable = false;
        return;
    }
    // On page 1 next is live and previous dead, on page 2 the reverse; after Nextbtnhide next is
    // dead on both.
    showUsable(nextbtn.get(), !onPage2_ && !nextHidden_);
    showUsable(prevbtn.get(), onPage2_);
    showUsable(closebtn.get(), true);
}

void Tutotial::Nextbtnhide() {
    nextHidden_ = true;
    setButtons(true);
}

void Tutotial::patarn2Show() {
    if (engine::GameObject* frame = bgFrame.get()) world().tweens().moveLocalX(frame, kPage2X, 0);
    else logError("patarn2Show", "bgFrameが設定されていません。");
    // Recorded at once rather than in a completion callback, since the move has a duration of 0.
    onPage2_ = true;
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
