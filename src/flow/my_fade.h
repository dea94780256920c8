// Fades one image in or out by a fixed step per frame.
#pragma once
#include <functional>

#include "platform/component.h"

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

    void InitFade();
};
