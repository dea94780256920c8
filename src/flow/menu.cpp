/*
 * Runs the in-game menu panel: Awake finds the parts, wires the buttons and shows the sound state,
 * and taps do the rest. MenuClose and MenuShow work as a pair through pause_time: the close stamps
 * it, the next opening adds the elapsed time to total_sec, and once both limits are met
 * Showwaitadview takes over. Other windows are reached through RoomWindows and scene changes
 * through FadeManager. Missing partners are skipped or logged, so a handler still does what it
 * can.
 */
#include "flow/menu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ads/ad_banner.h"
#include "ads/video_ads.h"
#include "ads/wait_adview.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "flow/restart.h"
#include "platform/game_object.h"
#include "platform/language.h"
#include "platform/log.h"
#include "platform/number_chars.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/sqlite_database.h"
#include "platform/system_services.h"
#include "platform/text_table.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "scene/room_windows.h"
#include "sound/sound_manager.h"

namespace {

constexpr const char* kMuteKey = "MUTESETTING";

void logError(const std::string& operation, const std::string& message) {
    engine::Log::write("Menu/" + operation + ": （例外）" + message);
}

// An empty ref is passed over, so callers need no check of their own.
void setShown(const engine::ObjRef& obj, bool shown) {
    if (engine::GameObject* o = obj.get()) o->setActive(shown);
}

void setInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

AdBanner* banner(engine::World& world) { return Singleton<AdBanner>::Instance(world); }

// The string is built from the range up to the returned end, so the buffer needs no terminating
// zero.
std::string numberText(float v) {
    char buf[32];
    auto end = engine::toChars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

// Whole seconds toward zero, held to the counter's range: a wall clock set far back or
// forward must not wrap the count.
int wholeSeconds(double seconds) {
    // NaN would pass through the clamp unchanged, and casting it to int is undefined, so it counts
    // as no time.
    if (std::isnan(seconds)) return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    // 90.6 gives 90 and -3.7 gives -3. The clamp comes before the cast because an out-of-range
    // cast is undefined too.
    return static_cast<int>(std::trunc(std::clamp(seconds, -kMax, kMax)));
}

// The sum is taken in long long so that it cannot overflow before the clamp: 2147483647 plus 5
// stays 2147483647.
int addClamped(int total, int add) {
    long long sum = static_cast<long long>(total) + add;
    return static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void Menu::Awake() {
    // Has to come first: wireButtons and SoundInit both use the sound button refs filled in here.
    findParts();
    wireButtons();
    SoundInit();
    // Wired like the others, but it stays hidden unless something outside this class shows it.
    if (engine::Button* b = GameBtn.get()) b->gameObject()->setActive(false);
}

// Each part that is not found is logged and its ref stays empty; later users test the ref, so the
// rest of the menu keeps working.
void Menu::findParts() {
    engine::GameObject* ui = world().findRoot("UI");
    if (engine::GameObject* wait = ui ? ui->findChild("WaitAdview") : nullptr) WaitAdView = wait->ref();
    else logError("Awake", "UI/WaitAdviewが見つかりません。");
    if (engine::GameObject* on = gameObject()->findChild("SoundonBtn")) SoundOnBtn = on->ref();
    else logError("Awake", "SoundonBtnが見つかりません。");
    if (engine::GameObject* off = gameObject()->findChild("SoundoffBtn")) SoundOffBtn = off->ref();
    else logError("Awake", "SoundoffBtnが見つかりません。");
    engine::GameObject* utili = world().findRoot("Utili");
    engine::GameObject* db = utili ? utili->findChild("DB Manager") : nullptr;
    if (db) querymanagerObject = db->ref();
    if (auto* q = db ? db->getComponent<QueryManager>() : nullptr) querymanager = q->refAs<QueryManager>();
    else logError("Awake", "Utili/DB ManagerにQueryManagerがありません。");
}

void Menu::wireButtons() {
    auto self = refAs<Menu>();
    auto wire = [&](engine::Button* button, const char* name, void (Menu::*action)()) {
        if (!button) {
            logError("Awake", std::string(name) + "が設定されていません。");
            return;
        }
        // The listener outlives wireButtons, so it copies self and action; capturing the enclosing
        // locals by reference would leave it dangling.
        button->addListener([self, action] {
            if (Menu* m = self.get()) (m->*action)();
        });
    };
    // The sound switches are kept as objects because they are shown and hidden as a whole, so
    // their Button is looked up here.
    auto buttonOf = [](const engine::ObjRef& obj) {
        engine::GameObject* o = obj.get();
        return o ? o->getComponent<engine::Button>() : nullptr;
    };
    // Both sound buttons run the same toggle, which reads the stored setting, so it does not
    // matter which one was tapped.
    wire(buttonOf(SoundOnBtn), "SoundonBtn", &Menu::SoundKirikae);
    wire(buttonOf(SoundOffBtn), "SoundoffBtn", &Menu::SoundKirikae);
    wire(TitleBtn.get(), "TitleBtn", &Menu::BackToTitle);
    wire(HintBtn.get(), "HintBtn", &Menu::ShowHint);
    wire(RetryBtn.get(), "RetryBtn", &Menu::AskRestart);
    wire(CloseBtn.get(), "CloseBtn", &Menu::Close);
    wire(RetryOK.get(), "RetryOK", &Menu::Restart);
    wire(RetryNG.get(), "RetryNG", &Menu::CancelRestart);
    wire(GameBtn.get(), "GameBtn", &Menu::OpenDeveloperPage);
    wire(LineBtn.get(), "LineBtn", &Menu::ShowLineWindow);
    wire(ThutorialBtn.get(), "ThutorialBtn", &Menu::TutotialShow);
    wire(LanguageBtn.get(), "LanguageBtn", &Menu::LanguageKirikae);
}

// Looked up anew on each call instead of being kept. The result can be null, which is logged here,
// so callers only have to test it.
RoomWindows* Menu::gameController() {
    engine::GameObject* holder = world().findPath("Controller/GameController");
    auto* controller = holder ? holder->getComponent<RoomWindows>() : nullptr;
    if (!controller) logError("gameController", "Controller/GameControllerが見つかりません。");
    return controller;
}

// ---------------------------------------------------------------- opening and closing

void Menu::MenuShow() {
    gameObject()->setActive(true);
    // Before the first MenuClose pause_time holds no closing time, so there is no interval to add.
    // The panel itself is already open by now.
    if (!ismenushowflg) return;
    ++showcnt;
    engine::DateTime now = world().now();
    focus_time = now;
    // Closed at 12:00:00 and opened at 12:01:30.6, span is 90.6 and total_sec grows by 90; the
    // fraction is dropped at every opening.
    span = now - pause_time;
    total_sec = addClamped(total_sec, wholeSeconds(span));
    // Moves the start of the interval up to now, so a second MenuShow without a close in between
    // does not add the same seconds again.
    pause_time = world().now();
    engine::Log::write("現在カウント中です === " + std::to_string(total_sec) + "秒経過");
    engine::Log::write("現在のメニュー表示回数 === " + std::to_string(showcnt));
    const auto& prefs = world().services().prefs;
    if (!prefs) return;
    // This value is only logged; the decision below rests on the two MENU_ keys, with the
    // MainController constants as their defaults.
    engine::Log::write("PAUSE_LIMIT_SECOUND === " + numberText(prefs->getFloat("PAUSE_LIMIT_SECOUND", 0)));
    float limitSeconds = prefs->getFloat("MENU_LIMIT_SECOUND", MainController::MENULIMITSECOUND);
    int limitCount = prefs->getInt("MENU_LIMIT_COUNT", MainController::MENULIMITCOUNT);
    // Both limits must be reached, and equality is enough. With limits of 60 seconds and 3
    // openings, 200 seconds after 2 openings shows nothing, while 60 seconds at the third does.
    if (limitSeconds <= static_cast<float>(total_sec) && showcnt >= limitCount) Showwaitadview();
}

void Menu::MenuClose() {
    gameObject()->setActive(false);
    // From here on openings count; the flag is not cleared again in this class.
    ismenushowflg = true;
    pause_time = world().now();
}

// Without an interstitial in stock the counters stay, so the next opening tries again.
void Menu::Showwaitadview() {
    VideoAds* ads = Singleton<VideoAds>::existing(world());
    if (!ads || !ads->isAvailable_Interstitial()) {
        engine::Log::write("インタースティシャル動画在庫なし");
        return;
    }
    // Starts a new round. The minimum dates are mere placeholders: MenuClose must stamp pause_time
    // before the next MenuShow, or the interval would be measured from the minimum date.
    focus_time = engine::DateTime::minValue();
    pause_time = engine::DateTime::minValue();
    total_sec = 0;
    showcnt = 0;
    engine::GameObject* overlay = WaitAdView.get();
    auto* wait = overlay ? overlay->getComponent<WaitAdview>() : nullptr;
    if (!wait) {
        logError("Showwaitadview", "WaitAdViewにWaitAdviewがアタッチされていません。");
        return;
    }
    overlay->setActive(true);
    wait->StartPauseAds();
}

void Menu::Close() {
    if (RoomWindows* controller = gameController()) controller->MenuWindowClose();
    // Runs even when no controller was found, so the panel hides and the closing time is stamped
    // in either case.
    MenuClose();
}

// ---------------------------------------------------------------- the buttons

void Menu::BackToTitle() {
    // Goes dead before the change is requested, so further taps on these three start nothing more;
    // this class does not enable them again.
    setInteractable(TitleBtn, false);
    setInteractable(RetryBtn, false);
    setInteractable(HintBtn, false);
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("TitleScene", 1);
    if (AdBanner* b = banner(world())) b->RectBannerHide();
    MainController::PlaySE_UI_btn(world());
}

// The menu makes way, as it does for the tutorial: the hint window is then in front of
// everything and no rectangle banner covers its buttons.
void Menu::ShowHint() {
    if (RoomWindows* controller = gameController()) {
        controller->MenuWindowClose();
        controller->HintWindowShow();
    }
    MainController::PlaySE_UI_btn(world());
}

// Only opens the confirmation; nothing is erased until RetryOK runs Restart. The banner hidden
// here comes back in CancelRestart.
void Menu::AskRestart() {
    setShown(HajimekaraWindow, true);
    MainController::PlaySE_UI_btn(world());
    if (AdBanner* b = banner(world())) b->RectBannerHide();
}

void Menu::CancelRestart() {
    setShown(HajimekaraWindow, false);
    if (AdBanner* b = banner(world())) b->RectBannerShow();
    MainController::PlaySE_UI_btn(world());
}

void Menu::OpenDeveloperPage() {
    if (engine::SystemServices* system = world().services().system.get())
        system->openUrl(MainController::DEVELOPPER_ANDROID_URL(world()));
    else logError("OpenDeveloperPage", "システムサービスがありません。");
}

void Menu::ShowLineWindow() {
    setShown(LineWindow, true);
    // LineShere shows the banner again when its window is closed in the game scene.
    if (AdBanner* b = banner(world())) b->RectBannerHide();
    MainController::PlaySE_UI_btn(world());
    // The two lookups feed the log only; without a query manager empty text is logged.
    QueryManager* q = querymanager.get();
    engine::Log::write("d_fish_object === " + (q ? q->GetObjectData("d_fish_object") : std::string()));
    engine::Log::write("d_fish_object_input_box === " +
                       (q ? q->GetObjectData("d_fish_object_input_box") : std::string()));
}

void Menu::TutotialShow() {
    // Every call makes a new panel from the template. If none can be made, the menu window is
    // still closed below.
    if (engine::GameObject* panel = world().instantiateTemplate("Tutorial")) {
        panel->setPosition({0, 0, 0});
        panel->setRotation(0);
        panel->setParent(world().findRoot("UI"));
    }
    if (RoomWindows* controller = gameController()) controller->MenuWindowClose();
}

// ---------------------------------------------------------------- the restart

// The buttons go dead first, so a second tap cannot run a second drop.
void Menu::Restart() {
    setInteractable(RetryOK, false);
    setInteractable(RetryNG, false);
    // The boot scene rebuilds both tables whenever "CREATETABLE" is missing, so the key has to
    // be gone on disk before anything is dropped: a kill at any later instant then leaves a save
    // the next launch rebuilds, never one that claims tables it no longer has.
    if (forgetSaveGame()) dropTables();
    // Requested in either case: if the key was forgotten the boot scene builds new tables,
    // otherwise it finds the old save whole.
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("BootScene", 1);
}

// The old save stays whole on disk when the key cannot be forgotten there.
bool Menu::forgetSaveGame() { return ForgetSaveGame(world()); }

void Menu::dropTables() {
    QueryManager* q = querymanager.get();
    SqliteDatabase* db = q ? q->dbManager.get() : nullptr;
    // The key is already gone at this point, so even without a drop the boot scene will rebuild
    // the tables.
    if (!db) {
        logError("Restart", "データベースがありません。");
        return;
    }
    db->Execute("DROP TABLE ObjectDataSource");
    engine::Log::write("ObjectDataSource 削除完了");
    db->Execute("DROP TABLE ProgressDataSource");
    engine::Log::write("ProgressDataSource 削除完了");
}

// ---------------------------------------------------------------- the sound switch

void Menu::SoundInit() {
    const auto& prefs = world().services().prefs;
    // The key stores the mute, not the sound: "OFF" means audible. A missing store or key also
    // counts as audible, and any value other than "OFF" as muted.
    bool on = !prefs || prefs->getString(kMuteKey, "OFF") == "OFF";
    setShown(SoundOnBtn, on);
    setShown(SoundOffBtn, !on);
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) sound->ApplyMuteSetting("by the menu");
}

void Menu::SoundKirikae() { SoundMuteToggle(); }

void Menu::SoundMuteToggle() {
    const auto& prefs = world().services().prefs;
    if (!prefs) {
        logError("SoundMuteToggle", "設定ストアがありません。");
        return;
    }
    // Taken from the store, not from the visible button. With no key yet the first tap mutes and
    // stores "ON"; the next stores "OFF".
    const bool muting = prefs->getString(kMuteKey, "OFF") == "OFF";
    setShown(SoundOnBtn, !muting);
    setShown(SoundOffBtn, muting);
    // Stored before ApplyMuteSetting is called, since that call is not handed the new state.
    prefs->setString(kMuteKey, muting ? "ON" : "OFF");
    prefs->save();
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world()))
        sound->ApplyMuteSetting("by the sound switch");
}

void Menu::LanguageKirikae() {
    const engine::Services& services = world().services();
    // Both are checked before anything changes, so the texts never switch without a store to keep
    // the choice in.
    if (!services.texts || !services.prefs) {
        logError("LanguageKirikae", "テキストか設定ストアがありません。");
        return;
    }
    // Anything that is not Japanese switches to Japanese, so from then on taps alternate between
    // the two.
    const engine::Language next = services.texts->language() == engine::Language::Japanese ? engine::Language::English
                                                                                           : engine::Language::Japanese;
    services.texts->setLanguage(next);
    services.prefs->setString(engine::kLanguagePreference, std::string(engine::languageCode(next)));
    services.prefs->save();
    MainController::PlaySE_UI_btn(world());
}

namespace {
// Ties the names used from outside to the members. The refs that findParts fills, such as
// WaitAdView and SoundOnBtn, are left out because Awake looks them up itself.
const engine::ClassRegistration<Menu> reg("Menu", "Component", [](auto& c) {
    c.field("TitleBtn", &Menu::TitleBtn);
    c.field("RetryBtn", &Menu::RetryBtn);
    c.field("HintBtn", &Menu::HintBtn);
    c.field("CloseBtn", &Menu::CloseBtn);
    c.field("GameBtn", &Menu::GameBtn);
    c.field("LineBtn", &Menu::LineBtn);
    c.field("ThutorialBtn", &Menu::ThutorialBtn);
    c.field("LineWindow", &Menu::LineWindow);
    c.field("HajimekaraWindow", &Menu::HajimekaraWindow);
    c.field("RetryOK", &Menu::RetryOK);
    c.field("RetryNG", &Menu::RetryNG);
    c.field("LanguageBtn", &Menu::LanguageBtn);
    c.field("total_sec", &Menu::total_sec);
    c.field("showcnt", &Menu::showcnt);
    c.field("ismenushowflg", &Menu::ismenushowflg);
    c.method("MenuShow", &Menu::MenuShow);
    c.method("MenuClose", &Menu::MenuClose);
    c.method("TutotialShow", &Menu::TutotialShow);
    c.method("SoundKirikae", &Menu::SoundKirikae);
    c.method("LanguageKirikae", &Menu::LanguageKirikae);
    c.method("SoundMuteToggle", &Menu::SoundMuteToggle);
    c.method("SoundInit", &Menu::SoundInit);
    c.method("Showwaitadview", &Menu::Showwaitadview);
});
}  // namespace
