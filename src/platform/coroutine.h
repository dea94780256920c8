// The coroutine support of the standard library, wherever it lives: <coroutine> in C++20, or
// <experimental/coroutine> where the library has only that (clang 14's libc++). The engine
// names its types through `engine::coro`.
#pragma once
#if __has_include(<coroutine>) && !(defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000)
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
