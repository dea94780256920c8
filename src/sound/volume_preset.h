// Per-clip volume presets for the sound service. The game's clips are mixed at the level they
// should play at, so no preset is set; a clip that needs one gets it here.
#pragma once

class VolumePreset {
public:
    // Makes sure the sound service exists, then sets the presets.
    static void init();
};
