/*
 * Asks for the world's sound service and sets no preset.
 */
#include "sound/volume_preset.h"

#include "data/singleton.h"
#include "sound/sound_manager.h"

void VolumePreset::init(engine::World& world) { Singleton<SoundManager>::Instance(world); }
