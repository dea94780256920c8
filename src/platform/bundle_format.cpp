#include "platform/bundle_format.h"

#include <array>

namespace engine::bundle_format {
namespace {

constexpr std::array<std::string_view, 5> kindNames{"text", "picture", "audio", "font", "data"};

// The reflected IEEE polynomial, as zip and PNG use it. Table k gives the CRC of a byte
// followed by k zero bytes, so sixteen bytes are folded in with sixteen independent look-ups:
// a bundle of many megabytes is checked at open in a few milliseconds.
constexpr int kSlices = 16;
using CrcTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

constexpr CrcTables makeCrcTables() {
    CrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (int k = 1; k < kSlices; ++k)
        for (std::uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}
constexpr CrcTables crcTables = makeCrcTables();

std::uint32_t loadU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

template <class T>
void putLittleEndian(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class T>
T getLittleEndian(std::string_view in, std::size_t at) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    const auto& t = crcTables;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::uint32_t c = 0xFFFFFFFFu;
    // The four bytes of a word at tables k, k-1, k-2, k-3.
    auto word = [&](std::uint32_t w, int k) {
        return t[k][w & 0xFF] ^ t[k - 1][(w >> 8) & 0xFF] ^ t[k - 2][(w >> 16) & 0xFF] ^ t[k - 3][w >> 24];
    };
    for (; n >= kSlices; p += kSlices, n -= kSlices)
        c = word(loadU32(p) ^ c, 15) ^ word(loadU32(p + 4), 11) ^ word(loadU32(p + 8), 7) ^ word(loadU32(p + 12), 3);
    for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string_view kindName(AssetKind kind) { return kindNames[static_cast<std::size_t>(kind)]; }

std::optional<AssetKind> kindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == name) return static_cast<AssetKind>(i);
    return std::nullopt;
}

std::optional<AssetKind> kindFromByte(std::uint8_t byte) {
    if (byte >= kindNames.size()) return std::nullopt;
    return static_cast<AssetKind>(byte);
}

void putU16(std::string& out, std::uint16_t v) { putLittleEndian(out, v); }
void putU32(std::string& out, std::uint32_t v) { putLittleEndian(out, v); }
void putU64(std::string& out, std::uint64_t v) { putLittleEndian(out, v); }
std::uint16_t getU16(std::string_view in, std::size_t at) { return getLittleEndian<std::uint16_t>(in, at); }
std::uint32_t getU32(std::string_view in, std::size_t at) { return getLittleEndian<std::uint32_t>(in, at); }
std::uint64_t getU64(std::string_view in, std::size_t at) { return getLittleEndian<std::uint64_t>(in, at); }

}  // namespace engine::bundle_format
