// The game scene's top controller: the chapter card on entry, the location moves, the
// stage-clear result window, the ways out of the scene, the menu and hint windows, timers
// and the short input lock after a pointer event.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/value.h"
#include "scene/room_windows.h"

class ItemController;
class HintController;
class UpwinController;
class UpitemController;
class ScreenController;
class QueryManager;
class FadeManager;
class Bloker;
class AdBanner;
enum class BANNER_RESULT;

class GameController : public RoomWindows {
public:
    engine::Ref<GameController> gameController;
    engine::Ref<ItemController> itemController;
    engine::Ref<HintController> hintController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<UpitemController> upitemController;
    engine::Ref<ScreenController> screenController;
    engine::ObjRef Screen, UpWindow, UpItem;
    engine::Ref<QueryManager> queryManager;

    int StageNo = 1;
    std::string StageName;
    engine::ObjRef WindowActiveObj;
    FadeManager* fademanager = nullptr;
    engine::Ref<Bloker> bloker;
    engine::ObjRef ChapterWindow;
    engine::ObjRef WaitAdView;
    int ads_iriguti = 9;
    bool isChapterAnimationStart = false;
    engine::ObjRef ResultWindow;
    engine::ObjList ResultWindowParts;
    bool isFading = false;
    float fadeinterval = 1;
    bool isBannercomplete = false;
    engine::ObjList MenuHiddenObjects;
    engine::ObjRef MenuWindow;
    engine::ObjRef HintWindow, HintErrWindow;
    engine::Event<> CompleteCoroutineHandler;
    engine::ObjRef EventSystemObj;

    void Start() override;

    void CsvLoadFinish();
    void ChapterAnimationStart();
    void FadeCallBack();
    void LocationMove(std::string move);
    void MoveBtnHide();
    void OnStageClearEvent();
    void BannerHandler(AdBanner* sender, BANNER_RESULT result);
    void BannerComplete(std::string result);
    void NextStage();
    void NextEscapeStage();
    void NextMinigameStage();
    void GoTitle();
    void GoStageSelect();
    void StageClearUPWindowCloseEvent();
    void EscapeStageClearEvent();
    void MenuWindowShow();
    void MenuWindowClose() override;
    void HintWindowShow() override;
    void HintWindowClose() override;
    void TutotialShow();
    void TutotialShow2();
    void CoroutineTimer(float sec);
    // Blocks all input for 0.2 s; needs no instance.
    static void OnPointterEvent(engine::GameObject* obj);
    // The same, for pointer events wired in the scene (they carry no object).
    void OnPointterEvent();
    void EventSystemOff(float interval);

private:
    engine::Routine AddEventWait();
    engine::Routine ChapterStart();
    engine::Routine TransScreen(float interval);
    engine::Routine CheckNextBtn();
    engine::Routine Timer(float sec);
    engine::Routine InputLock(float interval);
    void setMenuHiddenActive(bool active);
    FadeManager* fader();
    std::string fadeCallBackKey() const;
    // The "NextBtn" of the result window's "UI_ResultBase".
    engine::GameObject* resultNextBtn() const;
    void showTutorial(bool secondPattern);
};
