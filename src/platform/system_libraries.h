// The system libraries behind the engine layer belong to the whole program: one of these, made
// first in main, sets them up before anything else runs and shuts them down last, after the
// game and its sound device are gone.
#pragma once

namespace engine {

class SystemLibraries {
public:
    SystemLibraries();
    ~SystemLibraries();
    SystemLibraries(const SystemLibraries&) = delete;
    SystemLibraries& operator=(const SystemLibraries&) = delete;

    // Blocks of at least this many bytes (decoded pictures, textures, sound buffers) are given
    // back to the system as soon as they are freed, where the allocator can be told so.
    static constexpr int kReturnedBlockBytes = 256 << 10;
};

}  // namespace engine
