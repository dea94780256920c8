// Per-clip volume presets for the sound service. The game's clips are mixed at the level they
// should play at, so no preset is set; a clip that needs one gets it here.
#pragma once

namespace engine {
class World;
}

class VolumePreset {
public:
    // Makes sure the world's sound service exists, then sets the presets.
    static void init(engine::World& world);
};
