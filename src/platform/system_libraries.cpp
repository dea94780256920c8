#include "platform/system_libraries.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine {

SystemLibraries::SystemLibraries() {
#ifdef __GLIBC__
    // The allocator would raise its own threshold to the size of each large block freed, and
    // keep the pictures of a screen left behind among the live ones, where they could not be
    // given back: the process would hold old screens beside the new one at every change. A
    // fixed threshold stops that (and with it the adjustment), at the cost of one system call
    // for each large block.
    mallopt(M_MMAP_THRESHOLD, kReturnedBlockBytes);
#endif
}

SystemLibraries::~SystemLibraries() { SDL_Quit(); }

}  // namespace engine
