// The hint window: the hint of the current progress step, locked until a rewarded video
// has been watched to its end. The unlock is kept in the game database for good.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ads/video_ads.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"

class RoomWindows;
class QueryManager;
namespace engine {
class Text;
class Button;
}  // namespace engine

class HintController : public engine::Component {
public:
    // Set in the scene.
    engine::ObjRef HintWindow;
    engine::ObjRef HintErrWindow;
    // Bindings of the scene.
    engine::Ref<RoomWindows> gamecontroller;
    engine::Ref<QueryManager> querymanager;

    // Found under HintWindow when the controller wakes.
    engine::ObjRef Content;
    engine::Ref<engine::Text> HintText;
    engine::Ref<engine::Button> MiruBtn;
    engine::Ref<engine::Button> CloseBtn;
    engine::ObjRef box;
    engine::ObjRef Front;

    // Without a video to be had the hint still comes, after this wait shown in the error window.
    static constexpr int kNoVideoWaitSeconds = 30;
    // The error window's words during that wait; "{s}" stands for the seconds still to go.
    std::string WaitText = "No video right now \u2014\nthe hint opens in {s} s";

    std::vector<std::vector<std::string>> res;  // the rows of the hint sheet
    std::vector<std::string> hintlist;
    int hint_no = 0;
    int isHint = 9;
    bool issyokaise = false;

    void Awake() override;
    void OnDestroy() override;

    void HintLoad();
    void CsVHintLoadedMake();
    void Init();
    void RewardCall();
    void RewardHandler(VideoAds* sender, VideoAds::REWARD_RESULT result);
    void Rewardok();
    void Rewardng();
    void HintErrWindowClose();
    void CSVHintLoaded(const std::string& csvtext);
    // The last row of the first run of rows whose first field begins with `str`, and the row
    // five after it (0 when the sheet ends first); both 0 when no row begins so.
    std::array<int, 2> get_stringRow(const std::string& str);

    // True while the error window counts down to the hint.
    bool waitingForHint() const { return waitRoutine_.running(); }

private:
    std::string rewardKey() const;
    bool nothingLeftToUnlock() const { return hint_no == 0; }
    engine::Routine waitForHint();
    void showWaitSeconds(int seconds);
    void unlockCurrentHint();
    engine::RoutineHandle waitRoutine_;
    // Runs on the main loop's next turn, if this controller still exists then.
    void later(void (HintController::*step)());
};
