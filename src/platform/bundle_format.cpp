#include "platform/bundle_format.h"

#include <array>

namespace engine::bundle_format {
namespace {

constexpr std::array<std::string_view, 5> kindNames{"text", "picture", "audio", "font", "data"};

// The reflected IEEE polynomial, as zip and PNG use it.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto crcTable = makeCrcTable();

template <class T>
void putLittleEndian(std::string& out, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

template <class T>
T getLittleEndian(std::string_view in, std::size_t at) {
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<T>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = crcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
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
