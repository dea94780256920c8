/*
 * Picks the hint text for the step number reported by the query manager and shows either the
 * locked pane, box, or the open one, Front. Awake finds the window's parts and runs HintLoad,
 * CsVHintLoadedMake and Init in turn, so querymanager must be bound by then for a hint to be
 * chosen. A tap on MiruBtn enters RewardCall, which leads to Rewardok after a finished video, or
 * to Rewardng when none can be had or it fails. Rewardng counts down and then opens the hint
 * anyway, so both ways meet in unlockCurrentHint.
 */
#include "hints/hint_controller.h"

#include <cstdint>

#include "ads/utilitie.h"
#include "data/csv_reader.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "scene/room_windows.h"

namespace {

// The two values of isHint that Init acts on; for any other it leaves both panes as they are.
constexpr int kLocked = 9;
constexpr int kUnlocked = 1;
// Index of the hint's words in a row of res; a row too short to have it gives no hint.
constexpr size_t kTextField = 1;
constexpr int kBlockRows = 5;

void logEntry(const std::string& operation, const std::string& message) {
    engine::Log::write("HintController/" + operation + ": " + message);
}

// A reference that yields no object is passed over, so the callers need not check for parts the
// scene lacks.
void setActive(const engine::ObjRef& obj, bool active) {
    if (engine::GameObject* o = obj.get()) o->setActive(active);
}

const char* resultName(VideoAds::REWARD_RESULT r) {
    switch (r) {
        case VideoAds::REWARD_RESULT::SUCESS: return "SUCESS";
        case VideoAds::REWARD_RESULT::STOP: return "STOP";
        case VideoAds::REWARD_RESULT::FAILED: return "FAILED";
    }
    return "UNKNOWN";
}

// Returns null after logging the path, and componentOf accepts that null, so one absent part
// leaves its own fields empty while the rest are still found.
engine::GameObject* part(engine::GameObject& window, const char* path) {
    engine::GameObject* o = window.find(path);
    if (!o) logEntry("Awake", std::string("（例外）HintWindow/") + path + " がありません");
    return o;
}

template <class T>
engine::Ref<T> componentOf(engine::GameObject* o) {
    T* c = o ? o->getComponent<T>() : nullptr;
    return c ? c->template refAs<T>() : engine::Ref<T>();
}

}  // namespace

// The address tells controllers apart and stays the same for this one's life, so remove finds what
// add stored.
std::string HintController::rewardKey() const {
    return "HintController.RewardHandler/" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

// Holds a ref rather than a bare this: the controller may be destroyed before the posted step
// runs, which then does nothing.
void HintController::later(void (HintController::*step)()) {
    world().post([self = refAs<HintController>(), step] {
        if (HintController* h = self.get()) (h->*step)();
    });
}

void HintController::Awake() {
    if (engine::GameObject* window = HintWindow.get()) {
        engine::GameObject* content = part(*window, "Front/body/Scroll View/Viewport/Content");
        Content = content ? content->ref() : engine::ObjRef();
        HintText = componentOf<engine::Text>(content);
        MiruBtn = componentOf<engine::Button>(part(*window, "Hint/box/yesbtn"));
        CloseBtn = componentOf<engine::Button>(part(*window, "Hint/bg/head/b4"));
        engine::GameObject* locked = part(*window, "Hint/box");
        box = locked ? locked->ref() : engine::ObjRef();
        engine::GameObject* unlocked = part(*window, "Front");
        Front = unlocked ? unlocked->ref() : engine::ObjRef();
    } else {
        logEntry("Awake", "（例外）HintWindowが設定されていません");
    }
    auto self = refAs<HintController>();
    if (engine::Button* b = MiruBtn.get())
        b->addListener([self] {
            if (HintController* h = self.get()) h->RewardCall();
        });
    if (engine::Button* b = CloseBtn.get())
        b->addListener([self] {
            HintController* h = self.get();
            if (h && h->gamecontroller) h->gamecontroller->HintWindowClose();
            else if (h) logEntry("CloseBtn", "（例外）gamecontrollerがありません");
        });
    HintLoad();
}

// Takes back a subscription that RewardCall left when no result has come.
void HintController::OnDestroy() {
    if (VideoAds* v = Singleton<VideoAds>::existing(world())) v->onRewardHandler.remove(rewardKey());
}

void HintController::HintLoad() {
    MainController::loadResource(world());
    const engine::ResourceBundle* bundle = MainController::myresources(world());
    std::optional<std::string> text = bundle ? bundle->text("HINT") : std::nullopt;
    // Without the text, res keeps its former rows, and the next step still runs so that Init can
    // set the panes.
    if (text) res = CSVReader::ParseCSV(*text);
    else logEntry("HintLoad", "（例外）ヒントのテキスト「HINT」が読めません");
    CsVHintLoadedMake();
}

// Same path as HintLoad, with the sheet's text handed in by the caller.
void HintController::CSVHintLoaded(const std::string& csvtext) {
    res = CSVReader::ParseCSV(csvtext);
    CsVHintLoadedMake();
}

void HintController::CsVHintLoadedMake() {
    hintlist.clear();
    QueryManager* q = querymanager.get();
    // Returns before the label is written and before Init, so the window keeps the words and panes
    // it had.
    if (!q) {
        logEntry("CsVHintLoadedMake", "（例外）querymanagerがないため、ヒントを選べません");
        return;
    }
    const int n = q->GetNoClearHintno();
    // At most one row matches, since the hint number is the row index counted from 0: with n = 2,
    // the second field of the third row is taken. A negative n is ruled out before the cast, which
    // would turn it into a huge index.
    for (size_t row = 0; row < res.size(); ++row)
        if (n >= 0 && row == static_cast<size_t>(n) && res[row].size() > kTextField)
            hintlist.push_back(res[row][kTextField]);
    if (hintlist.empty()) logEntry("CsVHintLoadedMake", "（例外）ヒント" + std::to_string(n) + "の文章がありません");
    if (engine::Text* t = HintText.get()) t->text = hintlist.empty() ? std::string() : hintlist.front();
    Init();
}

void HintController::Init() {
    QueryManager* q = querymanager.get();
    if (!q) {
        logEntry("Init", "（例外）querymanagerがないため、ヒントの鍵を調べられません");
        return;
    }
    // Both are read anew on each call, so Init can follow any change of progress. It sets the
    // panes only; the words are chosen in CsVHintLoadedMake.
    hint_no = q->GetNoClearHintno();
    isHint = q->GetProgressHint(hint_no);
    // Every step is done: there is nothing a video could unlock, so the last hint shows as it is.
    if (nothingLeftToUnlock()) isHint = kUnlocked;
    if (isHint == kLocked) {
        setActive(Front, false);
        setActive(box, true);
    } else if (isHint == kUnlocked) {
        setActive(box, false);
        setActive(Front, true);
    }
    issyokaise = true;
}

// With hint_no at 0 there is no step to unlock, so the panes are merely set again. Having no video
// to show leads to the same Rewardng as a failed one.
void HintController::RewardCall() {
    if (nothingLeftToUnlock()) {
        Init();
        return;
    }
    VideoAds* v = Singleton<VideoAds>::Instance(world());
    if (!v || !v->isAvailable_Reward()) {
        later(&HintController::Rewardng);
        return;
    }
    VideoAds::RewardShow(world());
    // Subscribed once, however often the button was tapped before the result came.
    v->onRewardHandler.remove(rewardKey());
    v->onRewardHandler.add(rewardKey(),
                           [self = refAs<HintController>()](VideoAds* sender, VideoAds::REWARD_RESULT result) {
                               if (HintController* h = self.get()) h->RewardHandler(sender, result);
                           });
}

void HintController::RewardHandler(VideoAds* sender, VideoAds::REWARD_RESULT result) {
    // Unsubscribes whatever the result, so each new video needs its own RewardCall to be heard.
    if (sender) sender->onRewardHandler.remove(rewardKey());
    engine::Log::write(std::string("REWARD_RESULT === ") + resultName(result));
    // STOP takes neither branch: the hint stays locked, and no error window or wait follows.
    if (result == VideoAds::REWARD_RESULT::SUCESS) {
        later(&HintController::Rewardok);
        Utilitie::FireLog("RewardCall");
    } else if (result == VideoAds::REWARD_RESULT::FAILED) {
        later(&HintController::Rewardng);
    }
}

void HintController::Rewardok() {
    engine::Log::write("Reward Sucess");
    unlockCurrentHint();
}

// The unlock is stored under the number just opened, and only then is the current step asked for
// again. Init then sets the panes from the stored state, so it would show the lock again if the
// reported step still read 9. Without a query manager the panes open but nothing is stored.
void HintController::unlockCurrentHint() {
    setActive(Front, true);
    setActive(box, false);
    if (QueryManager* q = querymanager.get()) {
        q->UpdProgressHint(hint_no);
        hint_no = q->GetNoClearHintno();
    }
    Init();
}

void HintController::Rewardng() {
    if (!HintErrWindow) {
        logEntry("Rewardng", "（例外）HintErrWindowが設定されていません");
        return;
    }
    setActive(HintErrWindow, true);
    // A further failure during the countdown shows the window again but keeps the running count.
    if (!waitingForHint()) waitRoutine_ = startRoutine(waitForHint());
}

// The player who closes the error window gives up the wait; asking again starts it anew.
void HintController::HintErrWindowClose() {
    MainController::PlaySE_UI_keybord(world());
    // Stopped before it can reach unlockCurrentHint, so closing early leaves the hint locked.
    waitRoutine_.stop();
    setActive(HintErrWindow, false);
}

// Counts from 30 down to 1, one second each, so the unlock comes after 30 seconds. Each co_await
// hands control back, and the game runs on between the steps.
engine::Routine HintController::waitForHint() {
    for (int left = kNoVideoWaitSeconds; left > 0; --left) {
        showWaitSeconds(left);
        co_await engine::waitSeconds(1);
    }
    engine::Log::write("HintController: 動画がないため、待ち時間の後にヒントを表示します");
    setActive(HintErrWindow, false);
    unlockCurrentHint();
}

void HintController::showWaitSeconds(int seconds) {
    engine::GameObject* window = HintErrWindow.get();
    engine::GameObject* label = window ? window->find("panel/label") : nullptr;
    auto* text = label ? label->getComponent<engine::Text>() : nullptr;
    // Only the display is lost here: the countdown goes on and still opens the hint.
    if (!text) {
        logEntry("Rewardng", "（例外）HintErrWindow/panel/label がありません");
        return;
    }
    // Works on a copy, so WaitText keeps its marker for the next second. With 12 left, the default
    // text ends in "opens in 12 s"; only the first marker is replaced.
    std::string words = WaitText;
    if (auto at = words.find("{s}"); at != std::string::npos) words.replace(at, 3, std::to_string(seconds));
    text->text = words;
}

// If rows 3 to 5 begin with str in a sheet of 12 rows, the result is {5, 10}; in a sheet of 10
// there is no row 10, and it is {5, 0}. An empty str matches each row that has a field.
std::array<int, 2> HintController::get_stringRow(const std::string& str) {
    int last = 0;
    bool found = false;
    for (size_t row = 0; row < res.size(); ++row) {
        // rfind from position 0 can match only at the start, so this tests the prefix without
        // searching the rest of the field.
        const bool begins = !res[row].empty() && res[row][0].rfind(str, 0) == 0;
        if (begins) {
            last = static_cast<int>(row);
            found = true;
        } else if (found) {
            break;
        }
    }
    const int after = found && last + kBlockRows < static_cast<int>(res.size()) ? last + kBlockRows : 0;
    if (last == 0 && after == 0) engine::Log::write("CSVに" + str + "が見つかりません");
    return {last, after};
}

namespace {
const engine::ClassRegistration<HintController> reg("HintController", "Component", [](auto& c) {
    c.field("HintWindow", &HintController::HintWindow);
    c.field("HintErrWindow", &HintController::HintErrWindow);
    c.field("WaitText", &HintController::WaitText);
    c.inject("gamecontroller", &HintController::gamecontroller, "gameController");
    c.inject("querymanager", &HintController::querymanager, "QueryManager");
    c.field("hint_no", &HintController::hint_no);
    c.field("isHint", &HintController::isHint);
    c.field("issyokaise", &HintController::issyokaise);
    c.method("HintLoad", &HintController::HintLoad);
    c.method("CsVHintLoadedMake", &HintController::CsVHintLoadedMake);
    c.method("Init", &HintController::Init);
    c.method("RewardCall", &HintController::RewardCall);
    c.method("Rewardok", &HintController::Rewardok);
    c.method("Rewardng", &HintController::Rewardng);
    c.method("HintErrWindowClose", &HintController::HintErrWindowClose);
    c.method("CSVHintLoaded", &HintController::CSVHintLoaded);
});
}  // namespace
