// The coroutine support of the standard library, wherever it lives: <coroutine> in C++20, or
// <experimental/coroutine> where the library has only that (the libc++ of older clang and
// emscripten releases). The engine names its types through `engine::coro`.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine {
namespace coro = std;
}  // namespace engine
#else
#include <experimental/coroutine>
namespace engine {
namespace coro = std::experimental;
}  // namespace engine
#endif
