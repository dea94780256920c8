// The title scene's controls: the start button and the other buttons of the title.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

class Title : public engine::Component {
public:
    engine::ObjRef StartBtn, PrivacyBtn, LineBtn, TwitterBtn, LineWindow;

    // Starts the game; the start button is disabled so a second tap cannot start a second transition.
    void GameStart();
};
