/*
 * Drives the title screen. Awake sets up the music; Start reads the "ENDING" record and, after a
 * recorded escape, offers a new game and relabels the start button. The other public actions
 * answer the buttons: they open or close windows, or leave through the shared FadeManager.
 * Starting and continuing both lead to "Game"; a confirmed new game first drops the saved-table
 * key and then goes through "BootScene".
 */
#include "flow/title.h"

#include "ads/utilitie.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "flow/restart.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

void Title::Awake() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance(world())) {
        // Volume and mute setting are applied before the track is started.
        sound->volumeBGM.vol = 0.2f;
        // The title follows a launch and a restart, whose boot rewrites the sound setting.
        sound->ApplyMuteSetting("at the title");
        sound->playBGM("mainbgm");
    }
}

void Title::Start() {
    const auto& prefs = world().services().prefs;
    // With no key or no store the default makes this true; only a stored value other than "CLEAR"
    // makes it false. On a fresh install isClear is therefore true while escaped() is false.
    isClear = (prefs ? prefs->getString("ENDING", "CLEAR") : std::string("CLEAR")) == "CLEAR";
    // isClear takes an absent key for an escape; the offer of a new game needs a real one.
    if (!escaped()) return;
    // Title only ever switches this button on, so it has to be inactive in the scene beforehand.
    if (engine::GameObject* newGame = NewGameBtn.get()) newGame->setActive(true);
    // The label is optional: if the button, its "label" child or the text component is missing,
    // the old wording stays.
    if (engine::GameObject* start = StartBtn.get())
        if (engine::GameObject* label = start->findChild("label"))
            if (auto* text = label->getComponent<engine::Text>()) text->text = ContinueText;
}

bool Title::escaped() const {
    const auto& prefs = world().services().prefs;
    // hasKey tells a real record from an absent one, which the default in Start cannot do.
    return prefs && prefs->hasKey("ENDING") && prefs->getString("ENDING", "") == "CLEAR";
}

void Title::GameStart() {
    MainController::PlaySE_UI_btn(world());
    engine::GameObject* start = StartBtn.get();
    // A missing button is only logged; the scene change below still goes ahead.
    if (auto* button = start ? start->getComponent<engine::Button>() : nullptr) button->interactable = false;
    else engine::Log::write("Title/GameStart: （例外）StartBtnにボタンがありません。");
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("Game", 3);
}

void Title::LoadGame() {
    // Goes to the same scene as GameStart, but plays no sound and leaves the start button alone.
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("Game", 1);
}

void Title::PrivacyShow() { Utilitie::privacy_open(world()); }

void Title::LineWindowOpen() {
    MainController::PlaySE_UI_btn(world());
    if (engine::GameObject* window = LineWindow.get()) window->setActive(true);
    else engine::Log::write("Title/LineWindowOpen: （例外）LineWindowが設定されていません。");
}

void Title::NewGameAsk() {
    MainController::PlaySE_UI_btn(world());
    if (engine::GameObject* window = NewGameWindow.get()) window->setActive(true);
    else engine::Log::write("Title/NewGameAsk: （例外）NewGameWindowが設定されていません。");
}

// The menu's restart from the title: the room goes back to the master data through the boot
// scene; the escape, the tutorials seen and the ad limits stay, as they do there.
void Title::NewGameOK() {
    engine::GameObject* window = NewGameWindow.get();
    // Both answers are disabled before the transition starts, so neither a second OK nor a late
    // cancel can come in during it. A missing window or button is passed over.
    for (const char* name : {"panel/RetryOK", "panel/RetryNG"})
        if (engine::GameObject* o = window ? window->find(name) : nullptr)
            if (auto* b = o->getComponent<engine::Button>()) b->interactable = false;
    MainController::PlaySE_UI_btn(world());
    // Has to come before the scene change, because the boot scene decides by this key whether to
    // rebuild the tables. The result is not checked: after a failed write the key is still gone in
    // memory.
    ForgetSaveGame(world());
    if (FadeManager* fader = Singleton<FadeManager>::Instance(world())) fader->LoadScene("BootScene", 1);
}

void Title::NewGameNG() {
    MainController::PlaySE_UI_btn(world());
    // Cancelling only hides the window; the save and the preferences are untouched.
    if (engine::GameObject* window = NewGameWindow.get()) window->setActive(false);
}

namespace {
const engine::ClassRegistration<Title> reg("Title", "Component", [](auto& c) {
    c.field("StartBtn", &Title::StartBtn);
    c.field("PrivacyBtn", &Title::PrivacyBtn);
    c.field("LineBtn", &Title::LineBtn);
    c.field("TwitterBtn", &Title::TwitterBtn);
    c.field("LineWindow", &Title::LineWindow);
    c.field("NewGameBtn", &Title::NewGameBtn);
    c.field("NewGameWindow", &Title::NewGameWindow);
    c.field("ContinueText", &Title::ContinueText);
    c.field("isClear", &Title::isClear);
    c.method("GameStart", &Title::GameStart);
    c.method("LoadGame", &Title::LoadGame);
    c.method("PrivacyShow", &Title::PrivacyShow);
    c.method("LineWindowOpen", &Title::LineWindowOpen);
    c.method("NewGameAsk", &Title::NewGameAsk);
    c.method("NewGameOK", &Title::NewGameOK);
    c.method("NewGameNG", &Title::NewGameNG);
});
}  // namespace
