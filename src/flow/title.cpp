#include "flow/title.h"

#include "ads/utilitie.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "sound/sound_manager.h"

void Title::Awake() {
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) {
        sound->volumeBGM.vol = 0.2f;
        // The title follows a launch and a restart, whose boot rewrites the sound setting.
        sound->ApplyMuteSetting("at the title");
        sound->playBGM("mainbgm");
    }
}

void Title::Start() {
    const auto& prefs = world().services().prefs;
    isClear = (prefs ? prefs->getString("ENDING", "CLEAR") : std::string("CLEAR")) == "CLEAR";
}

void Title::GameStart() {
    engine::GameObject* start = StartBtn.get();
    if (auto* button = start ? start->getComponent<engine::Button>() : nullptr) button->interactable = false;
    else engine::Log::write("Title/GameStart: （例外）StartBtnにボタンがありません。");
    if (FadeManager* fader = Singleton<FadeManager>::Instance()) fader->LoadScene("Game", 3);
}

void Title::LoadGame() {
    if (FadeManager* fader = Singleton<FadeManager>::Instance()) fader->LoadScene("Game", 1);
}

void Title::PrivacyShow() { Utilitie::privacy_open(); }

void Title::LineWindowOpen() {
    if (engine::GameObject* window = LineWindow.get()) window->setActive(true);
    else engine::Log::write("Title/LineWindowOpen: （例外）LineWindowが設定されていません。");
}

namespace {
const engine::ClassRegistration<Title> reg("Title", "Component", [](auto& c) {
    c.field("StartBtn", &Title::StartBtn);
    c.field("PrivacyBtn", &Title::PrivacyBtn);
    c.field("LineBtn", &Title::LineBtn);
    c.field("TwitterBtn", &Title::TwitterBtn);
    c.field("LineWindow", &Title::LineWindow);
    c.field("isClear", &Title::isClear);
    c.method("GameStart", &Title::GameStart);
    c.method("LoadGame", &Title::LoadGame);
    c.method("PrivacyShow", &Title::PrivacyShow);
    c.method("LineWindowOpen", &Title::LineWindowOpen);
});
}  // namespace
