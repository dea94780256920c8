// Whether this test binary's malloc is the GNU C library's own, the one the game tunes and
// whose figures mallinfo2 gives. A sanitizer build brings its own allocator instead, which
// neither mallopt nor mallinfo2 reaches.
#pragma once

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer)
#define VILLA_GNU_MALLOC 1
#endif
#else
#define VILLA_GNU_MALLOC 1
#endif
#endif
