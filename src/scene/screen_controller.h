// Screen navigation: the strip of pages with its arrows, the exchange of the outdoor and
// indoor groups (with the entrance interstitial), and the fading jump to a screen.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "scene/screen_setting.h"

class GameController;
class ItemController;
class HintController;
class UpwinController;
class UpitemController;
namespace engine {
class ScrollSnap;
}

class ScreenController : public engine::Component {
public:
    std::vector<ScreenSetting> settings;
    engine::Vec3 center_pos;
    int now_screen = 0;
    int prev_screen = 0;
    engine::Ref<GameController> gameController;
    engine::Ref<ItemController> itemController;
    engine::Ref<HintController> hintController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<UpitemController> upitemController;
    engine::Ref<ScreenController> screenController;
    engine::ObjRef Screen, UpWindow, UpItem, DenyScreen;
    ScreenDelegate* screenDelegate = nullptr;
    static constexpr const char* TAG = "ScreenController";
    engine::DateTime show_time = engine::DateTime::minValue();
    bool DebugMode = true;
    float fadeAlpha = 0;
    bool isFading = false;
    engine::Color fadeColor = engine::Color::black();
    float fadeinterval = 0.3f;
    engine::Event<> CompleteTransMoveHandler;
    engine::ObjRef LeftBtn, RightBtn, BottomBtn;
    bool isMoveBtnEnable = false;

    void Start() override;
    void OnGUI(engine::DrawList& out) override;

    void InitScreen();
    void Next();
    void Previous();
    void SwitchScreen();
    void ExchangeScreen();
    void DropScreen();
    void sort(engine::GameObject* parent);
    void ScreenMove(int screen_num);
    void TransMoveCallBack();
    void MoveBtnInit();
    void MoveBtnHide();
    void MoveBtnLoad();
    void MoveBtnShow();
    std::string GetLocationName();
    // The pages an arrow from the page in view slides to: the next, then the one before.
    std::vector<engine::GameObject*> pagesBeside() const;

    engine::Routine TransScreen(int screen_num, float interval);
    engine::Routine TransMove(int screen_num, float interval);

private:
    // One jump fade in progress: fade to black, swap the two pages, fade back.
    struct JumpFade {
        float interval = 0;
        float t = 0;
        bool swapped = false;
        engine::Vec3 target;
    };

    void OnPageChanged(int page);
    // An arrow move: one page forward (+1) or back (-1).
    void snapBy(int step);
    bool canJumpTo(int screen_num, const char* operation) const;
    engine::Routine SettleAfterSnap();
    // Starts the fade of a jump from `prev_screen` to `now_screen`, both valid indices.
    JumpFade beginJumpFade(float interval);
    // Advances the fade by one frame; false once it has ended.
    bool advanceJumpFade(JumpFade& fade);
    void entranceInterstitial();
    void showBloker();
    bool validScreen(int index) const;
    engine::GameObject* pageObject(int index) const;
    engine::ScrollSnap* snapper() const;
    engine::GameObject* content() const;
    engine::GameObject* evacuation() const;
};
