// The web build's own float and double text (its C++ library has none) must read and write
// exactly what std::to_chars and std::from_chars do on the desktop: logs, preferences and
// shown numbers are compared as text. Built here against the desktop's library as reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/web/number_chars.cpp"

namespace {

template <class T>
std::string reference(T v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

template <class T>
std::string ours(T v) {
    char buf[64];
    auto r = engine::toChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

template <class T>
T randomValue(std::mt19937_64& g) {
    for (;;) {
        T v;
        if constexpr (sizeof(T) == 4) {
            const auto bits = static_cast<std::uint32_t>(g());
            std::memcpy(&v, &bits, sizeof v);
        } else {
            const std::uint64_t bits = g();
            std::memcpy(&v, &bits, sizeof v);
        }
        if (std::isfinite(v)) return v;
    }
}

TEST(WebNumberChars, FloatsAreWrittenAsTheDesktopWritesThem) {
    const float cases[] = {0.1f,
                           0.5f,
                           1.f,
                           10.5f,
                           31.f,
                           100.f,
                           1e6f,
                           1e7f,
                           123456792.f,
                           1e10f,
                           1e-5f,
                           0.0001f,
                           -0.f,
                           -2.25f,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::infinity()};
    for (float v : cases) EXPECT_EQ(ours(v), reference(v)) << v;
    std::mt19937_64 g(7);
    for (int i = 0; i < 100000; ++i) {
        const float v = i % 2 ? randomValue<float>(g) : static_cast<float>(g() % 200000) / 100.f;
        ASSERT_EQ(ours(v), reference(v)) << v;
    }
}

TEST(WebNumberChars, DoublesAreWrittenAsTheDesktopWritesThem) {
    const double cases[] = {0.1, 31, 10.5, 1e21, 1e-7, 123456789012345680.0, std::numeric_limits<double>::max()};
    for (double v : cases) EXPECT_EQ(ours(v), reference(v)) << v;
    std::mt19937_64 g(11);
    for (int i = 0; i < 50000; ++i) {
        const double v = randomValue<double>(g);
        ASSERT_EQ(ours(v), reference(v)) << v;
    }
}

TEST(WebNumberChars, TextIsReadAsTheDesktopReadsIt) {
    struct Case {
        const char* text;
    };
    const Case cases[] = {{"0.1"}, {"10.5"},   {"-2.25"}, {"1e10"},  {"1.5e-3"},
                          {"7"},   {"3.5xyz"}, {"+1"},    {" 1"},    {"0x10"},
                          {""},    {"-"},      {"abc"},   {"1e999"}, {"1.401298464324817e-45"}};
    for (const auto& c : cases) {
        const char* end = c.text + std::strlen(c.text);
        float expected = -1, got = -1;
        const auto want = std::from_chars(c.text, end, expected);
        const auto have = engine::fromChars(c.text, end, got);
        EXPECT_EQ(have.ec, want.ec) << c.text;
        if (want.ec == std::errc()) {
            EXPECT_EQ(have.ptr - c.text, want.ptr - c.text) << c.text;
            EXPECT_EQ(got, expected) << c.text;
        }
    }
}

}  // namespace
