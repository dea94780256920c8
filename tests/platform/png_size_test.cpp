/*
 * Assembles the opening bytes of a PNG by hand and checks that the reader takes width and height
 * from them, or gives nothing once the signature, first chunk, length or a dimension is spoiled.
 */
#include "platform/png_size.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kSignature{"\x89PNG\r\n\x1a\n", 8};

// A PNG's first bytes: the signature and the header chunk's length, type, width and height.
std::string header(const std::string& type, unsigned w, unsigned h) {
    // Most significant byte first, as PNG stores numbers: 3170 is 0x0C62 and becomes 00 00 0C 62.
    auto be = [](unsigned v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    // The 13 counts the data after the type: four bytes of width, four of height and five more.
    // The last zero sits where the checksum goes, so a successful read cannot depend on it.
    return kSignature + be(13) + type + be(w) + be(h) + std::string(5, '\0') + be(0);
}

TEST(PngSize, TheHeaderGivesTheSize) {
    auto size = engine::pngSize(header("IHDR", 640, 3170));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 640);
    EXPECT_EQ(size->height, 3170);
    // Bytes in the high half of each field.
    size = engine::pngSize(header("IHDR", 0x01020304, 0x00ff00ff));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 0x01020304);
    EXPECT_EQ(size->height, 0x00ff00ff);
}

TEST(PngSize, WhatIsNotAPngHeaderGivesNothing) {
    // The height fills bytes 20 to 23, so the cut to 22 bytes leaves half of it.
    const std::string good = header("IHDR", 10, 20);
    std::string badSignature = good;
    badSignature[1] = 'Q';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short in the height", good.substr(0, 22)},
        {"another signature", badSignature},
        {"another chunk first", header("IDAT", 10, 20)},
        {"no width", header("IHDR", 0, 20)},
        {"no height", header("IHDR", 10, 0)},
        {"a width past the format's limit", header("IHDR", 0x80000000u, 20)},
    };
    for (auto& c : cases) EXPECT_FALSE(engine::pngSize(c.bytes)) << c.what;
}

}  // namespace
