// Numbers to and from text as std::to_chars and std::from_chars give them: the shortest text
// that reads back as the same value, no locale. clang 14's libc++ (the web build's) has only
// the integer forms; there floats and doubles go through our own, same-shaped conversion.
#pragma once
#include <charconv>
#include <type_traits>

namespace engine {

#if defined(__cpp_lib_to_chars)
template <class T>
std::to_chars_result toChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
template <class T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toChars(char* first, char* last, double value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
template <class T, class = std::enable_if_t<std::is_integral_v<T> > >
std::to_chars_result toChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
template <class T, class = std::enable_if_t<std::is_integral_v<T> > >
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#endif

}  // namespace engine
