// Fades one image in or out by a fixed step per frame (not per second), so a fade lasts the
// same number of frames whatever the frame rate. Attached at run time to any object with an
// image; the user sets the fields right after attaching it.
#pragma once
#include <functional>

#include "platform/component.h"

namespace engine {
class Image;
}

class myFade : public engine::Component {
public:
    bool isFadeOut = false;
    bool isFadeIn = false;
    bool isFinishDestroy = false;
    float red = 1, green = 1, blue = 1, alfa = 1;
    bool ismyFadeEnd = false;
    float addTime = 0;
    int timeout = 3;
    bool istimeoutFlg = false;
    std::function<void()> onCompleteFadeIn;
    std::function<void()> onCompleteFadeOut;
    bool fadechain = false;
    float speed = 0.01f;

    void Start() override;
    void Update() override;

    // Resets for reuse: transparent, no direction, not ended, no chaining.
    void InitFade();

    // The white flash of the puzzles: fade the flash image in; once the screen is white, change
    // the room (`roomChange`) and fade back out from there; at the end reset and hide the flash
    // object, then run `atEnd` (may be empty). The caller shows the flash object first.
    static void ChainedFlash(myFade* f, std::function<void()> roomChange, std::function<void()> atEnd);

private:
    engine::Image* image() const;
    void endFade(bool fadedOut);
};
