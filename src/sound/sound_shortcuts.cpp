// The game's standard button and lock sounds, offered by MainController.
#include "data/main_controller.h"
#include "data/singleton.h"
#include "sound/sound_manager.h"

namespace {

void playShortcut(engine::World& world, const char* sound) {
    if (SoundManager* manager = Singleton<SoundManager>::Instance(world)) manager->playSE(sound, 0);
}

}  // namespace

void MainController::PlaySE_UI_btn(engine::World& world) { playShortcut(world, "serif_tap"); }
void MainController::PlaySE_UI_keybord(engine::World& world) { playShortcut(world, "keyboard1"); }
void MainController::PlaySE_mokuzai_btn(engine::World& world) { playShortcut(world, "hako_open2"); }
void MainController::PlaySE_mokuzai_open(engine::World& world) { playShortcut(world, "hako_open"); }
void MainController::PlaySE_panel_btn(engine::World& world) { playShortcut(world, "pura_btn"); }
// Metal keys share the panel keys' sound.
void MainController::PlaySE_tetu_btn(engine::World& world) { playShortcut(world, "pura_btn"); }
