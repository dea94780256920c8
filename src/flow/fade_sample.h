// A sample trigger for the fader: loads "Scene1" over two seconds. No flow of the game uses it.
#pragma once
#include "platform/component.h"

class FadeSample : public engine::Component {
public:
    void FadeScene();
};
