#include "flow/title.h"

#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"

void Title::GameStart() {
    engine::GameObject* start = StartBtn.get();
    if (auto* button = start ? start->getComponent<engine::Button>() : nullptr) button->interactable = false;
    if (FadeManager* fader = Singleton<FadeManager>::Instance()) fader->LoadScene("Game", 3);
}

namespace {
const engine::ClassRegistration<Title> reg("Title", "Component", [](auto& c) {
    c.field("StartBtn", &Title::StartBtn);
    c.field("PrivacyBtn", &Title::PrivacyBtn);
    c.field("LineBtn", &Title::LineBtn);
    c.field("TwitterBtn", &Title::TwitterBtn);
    c.field("LineWindow", &Title::LineWindow);
    c.method("GameStart", &Title::GameStart);
});
}  // namespace
