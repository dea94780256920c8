// The screen of the boot scene that tells the player the save game cannot be used, in plain
// words, with two buttons: "SaveRetryBtn" checks the save again, "SaveNewGameBtn" puts the
// old file aside and starts a new game. Made from the template "SaveError" when needed.
#pragma once
#include "data/save_state.h"
#include "platform/component.h"
#include "platform/ref.h"

class BootController;
namespace engine {
class Text;
}

class SaveErrorPanel : public engine::Component {
public:
    engine::Ref<engine::Text> message;  // scene-set
    engine::Ref<BootController> boot;

    void Show(SaveFault fault);
    void SaveRetry();
    void SaveNewGame();

private:
    // The buttons answer once: the panel goes, and the boot takes over again.
    BootController* close();
    bool answered_ = false;
};
