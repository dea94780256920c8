// The system libraries behind the engine layer belong to the whole program: one of these, made
// first in main, shuts them down last, after the game and its sound device are gone.
#pragma once

namespace engine {

class SystemLibraries {
public:
    SystemLibraries() = default;
    ~SystemLibraries();
    SystemLibraries(const SystemLibraries&) = delete;
    SystemLibraries& operator=(const SystemLibraries&) = delete;
};

}  // namespace engine
