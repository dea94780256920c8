// The hint marker of a tutorial: after a few idle seconds it fades in, stays until the player
// drags, fades out, and the idle count starts again.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

class myFade;

class TutolialMakerController : public engine::Component {
public:
    engine::ObjRef tutorialmaker;  // the marker: own object
    float addTime = 0;             // idle seconds
    int timeout = 3;               // idle seconds before the marker fades in
    bool istimeoutFlg = false;
    bool isFadeInflg = false, isFadeInEndflg = false;
    bool isFadeOutflg = false, isFadeOutEndflg = false;
    bool isDrag = false;  // the player is dragging

    void Start() override;
    void Update() override;

    // Clears the five flags.
    void timeoutInit();

private:
    void attachFade(bool in);
    bool fadeEnded() const;
    void removeFade();
    engine::Ref<myFade> fade_;
};
