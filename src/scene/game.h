// The game scene's life cycle: the music, the delegates of screen and window moves, the
// start-up interstitial, the visible area, and the interstitial after a long absence.
#pragma once
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/value.h"
#include "scene/screen_setting.h"
#include "scene/upwin_delegate.h"

class GameController;
class ItemController;
class HintController;
class UpwinController;
class UpitemController;
class ScreenController;
class QueryManager;

class Game : public engine::Component, public ScreenDelegate, public UpwinDelegate {
public:
    // Start of the interval being counted: set on pause, moved to the present on focus, and put
    // back to minValue before the overlay opens.
    engine::DateTime pause_time = engine::DateTime::minValue();
    engine::DateTime focus_time = engine::DateTime::minValue();
    // Whole seconds summed over several absences; Showwaitadview clears it once an interstitial is
    // ready.
    int total_sec = 0;
    // Seconds from pause_time to the latest return, kept with their fraction; the truncation
    // happens when they are added to total_sec.
    double span = 0;
    engine::ObjRef WaitAdView;
    // Holds 9 until Start loads the setting; a start-up interstitial needs 1.
    int ads_kidou = 9;
    engine::Ref<GameController> gameController;
    engine::Ref<ItemController> itemController;
    engine::Ref<HintController> hintController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<UpitemController> upitemController;
    engine::Ref<ScreenController> screenController;
    engine::Ref<QueryManager> queryManager;
    // Screen needs a ScrollRect with content, whose active children tell OnEndTransMove which
    // group of pages is on show.
    engine::ObjRef Screen, UpWindow, UpItem;

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void Showwaitadview();

    void OnBeginTransMove(ScreenController* controller, int index) override;
    void OnEndTransMove(ScreenController* controller, int index) override;
    void OnBeginPush(UpwinController* c) override;
    void OnCompletePush(UpwinController* c) override;
    void OnFailedPush(UpwinController* c) override;
    void OnBeginPop(UpwinController* c) override;
    void OnCompletePop(UpwinController* c) override;
    void OnFailedPop(UpwinController* c) override;

private:
    // Shows the waiting overlay, which shows the interstitial itself.
    void showOverlay();
    // The limit in seconds; total_sec has to exceed it.
    float pauseLimit();
};
