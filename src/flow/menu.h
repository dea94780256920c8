// The in-game menu panel: back to the title, the restart from the very beginning, the hint
// window, the sound switch, the language switch, the tutorial, the follow window and the
// developer's store page.
//
// It also counts the openings and the seconds played with the menu closed; past the limits
// set by the own server it shows an interstitial through the waiting overlay. The first
// opening in a scene is never counted, and the counters live only as long as the scene.
#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/value.h"

namespace engine {
class Button;
}
class RoomWindows;
class QueryManager;

class Menu : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::Button> TitleBtn, RetryBtn, HintBtn, CloseBtn, GameBtn, LineBtn, ThutorialBtn;
    engine::ObjRef LineWindow;
    engine::ObjRef HajimekaraWindow;  // the restart confirmation
    engine::Ref<engine::Button> RetryOK, RetryNG;
    engine::Ref<engine::Button> LanguageBtn;  // English and Japanese in turn

    // Found when the menu first becomes active.
    engine::ObjRef WaitAdView;
    engine::ObjRef SoundOnBtn;   // shown while the sound is on
    engine::ObjRef SoundOffBtn;  // shown while the sound is muted
    engine::ObjRef querymanagerObject;
    engine::Ref<QueryManager> querymanager;

    // Menu-interstitial counters.
    engine::DateTime pause_time;  // the last close (or the last opening)
    engine::DateTime focus_time;  // the last opening
    double span = 0;              // seconds of the last close-to-open interval
    int total_sec = 0;            // whole seconds accumulated with the menu closed
    int showcnt = 0;              // openings counted since the last menu interstitial
    bool ismenushowflg = false;   // the menu has been closed at least once in this scene

    // The panel starts inactive, so this runs at its first opening, before any tap can reach it.
    void Awake() override;

    void MenuShow();
    void MenuClose();
    void TutotialShow();
    void SoundKirikae();
    void SoundMuteToggle();
    void SoundInit();
    void Showwaitadview();
    // Shows every text in the other language at once and keeps the choice.
    void LanguageKirikae();

private:
    void findParts();
    void wireButtons();
    void BackToTitle();
    void ShowHint();
    void AskRestart();
    void Close();
    void Restart();
    void CancelRestart();
    void OpenDeveloperPage();
    void ShowLineWindow();
    bool forgetSaveGame();
    void dropTables();
    RoomWindows* gameController();
};
