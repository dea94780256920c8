// The start-up of all advertising, in the title scene: a cover over the screen while the
// tracking-consent step finishes, the install report is answered (or given up on after about
// four seconds), the own-company panel question settles (at most three seconds after the
// manager was created) and the ad network is initialised; then the cover fades away. One
// instance for the app; a later one in another scene removes itself.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"

class AppInit;
class AppTracking;
class MyTenjin;
class JishaAds;
class VideoAds;
class AdBanner;
class MyFireBase;
class OptinTutolial;

class AdManager : public engine::Component {
public:
    // Its Update only counts the time the web check may take.
    AdManager() { updateLeavesDrawingAlone_ = true; }
    engine::ObjRef AppInitBgObj;
    engine::Ref<AppTracking> apptracking;
    engine::Ref<MyTenjin> mytenjin;
    engine::Ref<JishaAds> jishaads;
    engine::Ref<VideoAds> videoads;
    engine::Ref<AdBanner> adbanner;
    engine::Ref<MyFireBase> myfirebase;
    bool isAppInit_complete = false;
    bool isadtime = false;
    float addTime = 0;
    float TimeoutSec = 3;
    bool isWebviewComplete = false;
    int maxcnt = 2;
    int retrycnt = 0;
    // Scene setting: begin the title's start-up with the opt-in explanation (off: straight
    // to _SetUp).
    bool showOptinWindow = false;

    void Awake() override;
    void Update() override;
    double updateDueIn() const override;

    void GetJishaWebview();
    void ShowJishaWebview();
    void GetTenjin();

    // The opt-in explanation before the start-up; once the player has read it, _SetUp.
    void OptinWindowShow();
    engine::Routine OptinTutolialCheck(engine::ObjRef panelObj, engine::Ref<OptinTutolial> panel);
    void _SetUp();
    engine::Routine AppCheck();
    engine::Routine check();
    engine::Routine Webcheck();
    void AdsInit();
    engine::Routine DestroyInitBg(engine::ObjRef cover);

private:
    AppInit* appInit() const;
    // The server answered and the panel question is settled, or the server wait gave up.
    bool coverMayGo();
    void AdsReady();
    engine::RoutineHandle webcheck_;
};
