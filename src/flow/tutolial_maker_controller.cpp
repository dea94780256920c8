/*
 * Runs a small state machine over five flags: idle count, fade in, wait for a drag, fade out, idle
 * again. Each fade is a separate myFade component that attachFade adds to the marker and
 * removeFade destroys. fade_ refers to the current one, and Update polls fadeEnded to learn when
 * to go on.
 */
#include "flow/tutolial_maker_controller.h"

#include "flow/my_fade.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

void TutolialMakerController::Start() {
    tutorialmaker = gameObject()->ref();
    timeoutInit();
}

void TutolialMakerController::timeoutInit() {
    istimeoutFlg = false;
    isFadeInflg = false;
    isFadeInEndflg = false;
    isFadeOutflg = false;
    isFadeOutEndflg = false;
}

void TutolialMakerController::Update() {
    if (isDrag) addTime = 0;
    // istimeoutFlg stays set until timeoutInit, so the count may pass the limit again during a
    // cycle without attaching a second fade.
    if (addTime >= static_cast<float>(timeout) && !istimeoutFlg) {
        addTime = 0;
        istimeoutFlg = true;
        engine::Log::write("タイムアウト");
        attachFade(true);
        isFadeInflg = true;
    }
    if (isFadeInflg) {
        if (isFadeInEndflg) return;
        if (fadeEnded()) {
            isFadeInflg = false;
            isFadeInEndflg = true;
            removeFade();
        }
    }
    // A drag during the fade-in does not cut it short; if it is still held when that fade ends,
    // the fade-out starts in the same Update.
    if (isFadeInEndflg && isDrag) {
        isFadeInEndflg = false;
        isFadeOutflg = true;
        engine::Log::write("awwww");
        attachFade(false);
    }
    if (isFadeOutflg) {
        if (isFadeOutEndflg) return;
        if (fadeEnded()) {
            removeFade();
            // Clearing istimeoutFlg lets the next idle spell start a fade. addTime is not touched
            // and goes on counting from the last drag.
            timeoutInit();
        }
    }
    // Added after the check: with frames of 0.5 s and a timeout of 3, the seventh Update sees 3.0
    // and starts the fade.
    addTime += static_cast<float>(world().deltaTime());
}

void TutolialMakerController::attachFade(bool in) {
    engine::GameObject* marker = tutorialmaker.get();
    if (!marker) marker = gameObject();
    myFade* f = marker->addComponent<myFade>();
    if (in) f->isFadeIn = true;
    else f->isFadeOut = true;
    fade_ = f->refAs<myFade>();
}

// False as well while no fade is attached.
bool TutolialMakerController::fadeEnded() const {
    myFade* f = fade_.get();
    return f && f->ismyFadeEnd;
}

void TutolialMakerController::removeFade() {
    if (myFade* f = fade_.get()) world().destroy(f);
    fade_.reset();
}

namespace {
const engine::ClassRegistration<TutolialMakerController> reg("TutolialMakerController", "Component", [](auto& c) {
    c.field("timeout", &TutolialMakerController::timeout);
    c.field("isDrag", &TutolialMakerController::isDrag);
    c.field("istimeoutFlg", &TutolialMakerController::istimeoutFlg);
    c.field("isFadeInflg", &TutolialMakerController::isFadeInflg);
    c.field("isFadeInEndflg", &TutolialMakerController::isFadeInEndflg);
    c.field("isFadeOutflg", &TutolialMakerController::isFadeOutflg);
    c.field("isFadeOutEndflg", &TutolialMakerController::isFadeOutEndflg);
    c.method("timeoutInit", &TutolialMakerController::timeoutInit);
});
}  // namespace
