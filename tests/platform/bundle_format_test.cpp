#include "platform/bundle_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

namespace bf = engine::bundle_format;

// The CRC one bit at a time, straight from the polynomial.
std::uint32_t crcBitByBit(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= static_cast<unsigned char>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

TEST(BundleFormatCrc, KnownCheckValues) {
    struct Case {
        std::string bytes;
        std::uint32_t crc;
    };
    const std::vector<Case> cases = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
        {std::string(32, '\xFF'), 0xFF6CAB0Bu},
    };
    for (const Case& c : cases) EXPECT_EQ(bf::crc32(c.bytes), c.crc) << '"' << c.bytes << '"';
}

TEST(BundleFormatCrc, AgreesWithTheBitwiseCrcAtEveryLengthAndAlignment) {
    std::mt19937 random(7);
    std::string data(4096 + 64, '\0');
    for (char& ch : data) ch = static_cast<char>(random());
    const std::string_view all = data;
    // Short runs end inside and across the blocks folded at once, from every offset; the long
    // one has many blocks and a tail.
    for (std::size_t start = 0; start < 16; ++start)
        for (std::size_t length = 0; length <= 50; ++length)
            EXPECT_EQ(bf::crc32(all.substr(start, length)), crcBitByBit(all.substr(start, length)))
                << "start " << start << ", length " << length;
    EXPECT_EQ(bf::crc32(all.substr(3, 4099)), crcBitByBit(all.substr(3, 4099)));
}

}  // namespace
