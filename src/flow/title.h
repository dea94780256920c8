// The title scene: the music, the start button, the privacy page and the follow window.
#pragma once
#include <string>
#include "platform/component.h"

#include "platform/value.h"

class Title : public engine::Component {
public:
    engine::ObjRef StartBtn, PrivacyBtn, LineBtn, TwitterBtn, LineWindow;
    // After an escape: "New game" beside the start button (then labelled "Continue"), and the
    // confirmation it opens, as the menu's restart asks.
    engine::ObjRef NewGameBtn, NewGameWindow;
    std::string ContinueText = "Continue";
    // The game has been escaped at least once (an absent key counts as escaped).
    bool isClear = false;

    void Awake() override;
    void Start() override;

    // Starts the game; the start button is disabled so a second tap cannot start a second transition.
    void GameStart();
    void LoadGame();
    void PrivacyShow();
    void LineWindowOpen();
    void NewGameAsk();
    void NewGameOK();
    void NewGameNG();

    // The escape is on record: "ENDING" written "CLEAR" by the seat (absent on a fresh install).
    bool escaped() const;
};
