#include "platform/system_libraries.h"

#include <SDL.h>

namespace engine {

SystemLibraries::~SystemLibraries() { SDL_Quit(); }

}  // namespace engine
