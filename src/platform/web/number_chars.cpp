// Shortest round-trip text for floats and doubles where the C++ library has none: the fewest
// significant digits that read back as the same value, written in fixed or scientific form,
// whichever is shorter (fixed on a tie), as std::to_chars does.
#include "platform/number_chars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {
namespace {

template <class T>
T parse(const char* text, char** stop) {
    if constexpr (std::is_same_v<T, float>) return std::strtof(text, stop);
    else return std::strtod(text, stop);
}

template <class T>
std::to_chars_result shortest(char* first, char* last, T value) {
    std::string out;
    if (std::isnan(value)) out = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value)) out = value < 0 ? "-inf" : "inf";
    else if (value == 0) out = std::signbit(value) ? "-0" : "0";
    else {
        constexpr int maxDigits = std::is_same_v<T, float> ? 9 : 17;
        char sci[40];
        for (int p = 1; p <= maxDigits; ++p) {
            std::snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(value));
            if (parse<T>(sci, nullptr) == value) break;
        }
        // sci is "[-]d[.ddd]e±XX": its digits without trailing zeros, and its exponent.
        const char* e = std::strchr(sci, 'e');
        const bool negative = sci[0] == '-';
        std::string digits;
        for (const char* c = sci + (negative ? 1 : 0); c < e; ++c)
            if (*c != '.') digits += *c;
        while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
        const int exponent = std::atoi(e + 1);
        std::string scientific = digits.substr(0, 1);
        if (digits.size() > 1) scientific += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        scientific += exp;
        std::string fixed;
        const int n = static_cast<int>(digits.size());
        if (exponent < 0) fixed = "0." + std::string(-exponent - 1, '0') + digits;
        else if (exponent + 1 >= n) {
            // A whole number is written with all its digits, as the value holds them exactly.
            char whole[320];
            std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
            fixed = whole;
        } else fixed = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        out = (negative ? "-" : "") + (fixed.size() <= scientific.size() ? fixed : scientific);
    }
    if (static_cast<std::ptrdiff_t>(out.size()) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

// What from_chars takes: an optional minus, then a decimal number or inf / nan; no leading
// space, plus sign or hexadecimal. A number is cut where its characters end, so the C
// library cannot read more into it ("0x10" is the 0 before the x).
template <class T>
std::from_chars_result read(const char* first, const char* last, T& value) {
    std::string text(first, last);
    const size_t body = !text.empty() && text[0] == '-' ? 1 : 0;
    if (body >= text.size()) return {first, std::errc::invalid_argument};
    const char lead = text[body];
    if (std::isdigit(static_cast<unsigned char>(lead)) || lead == '.')
        text.resize(std::min(text.size(), text.find_first_not_of("0123456789.eE+-", body)));
    else if (!std::strchr("iInN", lead)) return {first, std::errc::invalid_argument};
    char* stop = nullptr;
    errno = 0;
    const T parsed = parse<T>(text.c_str(), &stop);
    if (stop == text.c_str()) return {first, std::errc::invalid_argument};
    const char* end = first + (stop - text.c_str());
    // A tiny value read as a denormal is still the value; only overflow and underflow to zero fail.
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {end, std::errc::result_out_of_range};
    value = parsed;
    return {end, std::errc()};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, float value) { return shortest(first, last, value); }
std::to_chars_result toChars(char* first, char* last, double value) { return shortest(first, last, value); }
std::from_chars_result fromChars(const char* first, const char* last, float& value) { return read(first, last, value); }
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return read(first, last, value);
}

}  // namespace engine
