// The game's standard button and lock sounds, offered by MainController.
#include "data/main_controller.h"
#include "data/singleton.h"
#include "sound/sound_manager.h"

namespace {

void playShortcut(const char* sound) {
    if (SoundManager* manager = Singleton<SoundManager>::Instance()) manager->playSE(sound, 0);
}

}  // namespace

void MainController::PlaySE_UI_btn() { playShortcut("serif_tap"); }
void MainController::PlaySE_UI_keybord() { playShortcut("keyboard1"); }
void MainController::PlaySE_mokuzai_btn() { playShortcut("hako_open2"); }
void MainController::PlaySE_mokuzai_open() { playShortcut("hako_open"); }
void MainController::PlaySE_panel_btn() { playShortcut("pura_btn"); }
// Metal keys share the panel keys' sound.
void MainController::PlaySE_tetu_btn() { playShortcut("pura_btn"); }
