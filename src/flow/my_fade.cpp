#include "flow/my_fade.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {
// Repeated float steps leave a residue (1 - 100 x 0.01 is 6.6e-8, not 0), which would cost
// a whole extra frame; a fade counts as arrived within this margin.
constexpr float kArrived = 1e-4f;
}  // namespace

engine::Image* myFade::image() const { return gameObject()->getComponent<engine::Image>(); }

void myFade::Start() {
    ismyFadeEnd = false;
    if (engine::Image* img = image()) {
        red = img->color.r;
        green = img->color.g;
        blue = img->color.b;
        alfa = img->color.a;
    } else {
        engine::Log::write("myFade: " + gameObject()->name() + " にimageがついていないため色を変えられません。");
    }
}

void myFade::Update() {
    if (!ismyFadeEnd) {
        // Written before the step: the frame that ends a fade still shows the previous value.
        if (engine::Image* img = image()) img->color = {red, green, blue, alfa};
        if (isFadeOut) {
            alfa -= speed;
            if (alfa <= kArrived) endFade(true);
        } else if (isFadeIn) {
            alfa += speed;
            if (alfa >= 1 - kArrived) endFade(false);
        }
        if (addTime >= static_cast<float>(timeout) && !istimeoutFlg) {
            addTime = 0;
            istimeoutFlg = true;
            engine::Log::write("タイムアウト");
        }
    }
    addTime += static_cast<float>(world().deltaTime());
}

void myFade::endFade(bool fadedOut) {
    if (!fadechain) alfa = fadedOut ? 1.0f : 0.0f;
    ismyFadeEnd = true;
    // A copy: the callback may set new callbacks on this very component.
    auto done = fadedOut ? onCompleteFadeOut : onCompleteFadeIn;
    if (done) done();
    if (fadedOut && isFinishDestroy) world().destroy(gameObject());
}

void myFade::InitFade() {
    if (engine::Image* img = image()) img->color.a = 0;
    alfa = 0;
    isFadeOut = false;
    isFadeIn = false;
    ismyFadeEnd = false;
    fadechain = false;
}

void myFade::ChainedFlash(myFade* f, std::function<void()> roomChange, std::function<void()> atEnd) {
    if (!f) return;
    auto self = f->refAs<myFade>();
    f->speed = 0.06f;
    f->fadechain = true;
    f->ismyFadeEnd = false;
    f->isFadeIn = true;
    // The screen is white: turn round (the fade-out branch is tested first) and change the room.
    f->onCompleteFadeIn = [self, roomChange = std::move(roomChange)] {
        if (myFade* m = self.get()) {
            m->ismyFadeEnd = false;
            m->isFadeOut = true;
        }
        if (roomChange) roomChange();
    };
    f->onCompleteFadeOut = [self, atEnd = std::move(atEnd)] {
        if (myFade* m = self.get()) {
            m->InitFade();
            m->gameObject()->setActive(false);
        }
        if (atEnd) atEnd();
    };
}

namespace {
const engine::ClassRegistration<myFade> reg("myFade", "Component", [](auto& c) {
    c.field("isFadeOut", &myFade::isFadeOut);
    c.field("isFadeIn", &myFade::isFadeIn);
    c.field("isFinishDestroy", &myFade::isFinishDestroy);
    c.field("ismyFadeEnd", &myFade::ismyFadeEnd);
    c.field("fadechain", &myFade::fadechain);
    c.field("speed", &myFade::speed);
    c.field("timeout", &myFade::timeout);
    c.method("InitFade", &myFade::InitFade);
});
}  // namespace
