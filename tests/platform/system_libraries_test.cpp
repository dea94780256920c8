#include "platform/system_libraries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "support/gnu_malloc.h"

namespace {

#ifdef VILLA_GNU_MALLOC
// Kept where the compiler must assume it is read, so no block below is optimised away.
void* volatile sink = nullptr;

void* touched(std::size_t bytes) {
    void* p = std::malloc(bytes);
    if (p) std::memset(p, 1, bytes);
    return p;
}
#endif

TEST(SystemLibraries, ALargeBlockGoesBackToTheSystemWhenFreed) {
#ifdef VILLA_GNU_MALLOC
    engine::SystemLibraries libraries;
    // A larger block freed first is what would teach the allocator to keep blocks of this
    // size among its own from then on (a screen's pictures after a tall one was let go).
    sink = touched(8u << 20);
    std::free(sink);
    const std::size_t block = 2 * engine::SystemLibraries::kReturnedBlockBytes;
    const std::size_t before = mallinfo2().hblkhd;
    sink = touched(block);
    EXPECT_GE(mallinfo2().hblkhd, before + block) << "the block was not mapped on its own";
    std::free(sink);
    EXPECT_EQ(mallinfo2().hblkhd, before) << "the freed block was kept";
#else
    GTEST_SKIP() << "only the GNU allocator is told, and a sanitizer build has its own";
#endif
}

}  // namespace
