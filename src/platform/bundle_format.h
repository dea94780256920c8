// The on-disk layout of a resource bundle, shared by the reader and the packer.
//
// All integers are little-endian.
//   header: magic "VBNDL\r\n\x1a" (8 bytes), u32 version, u32 entry count, u32 CRC-32 of the table
//   table:  per entry u16 name length, name (UTF-8), u8 kind, u64 offset, u64 size, u32 CRC-32
//   data:   the entries' bytes; offsets count from the start of the file
// The magic's CR LF and ^Z catch a file mangled by a text-mode copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AssetKind : std::uint8_t { Text = 0, Picture = 1, Audio = 2, Font = 3, Data = 4 };

namespace bundle_format {

inline constexpr std::string_view magic{"VBNDL\r\n\x1a", 8};
inline constexpr std::uint32_t version = 1;
inline constexpr std::size_t headerSize = 8 + 4 + 4 + 4;
// A table entry is the name's length, the name, then kind, offset, size and CRC.
inline constexpr std::size_t nameLengthSize = 2;
inline constexpr std::size_t entryTailSize = 1 + 8 + 8 + 4;
inline constexpr std::size_t maxNameLength = 0xFFFF;

std::uint32_t crc32(std::string_view bytes);

// "text", "picture", "audio", "font", "data".
std::string_view kindName(AssetKind kind);
std::optional<AssetKind> kindFromName(std::string_view name);
std::optional<AssetKind> kindFromByte(std::uint8_t byte);

void putU16(std::string& out, std::uint16_t v);
void putU32(std::string& out, std::uint32_t v);
void putU64(std::string& out, std::uint64_t v);
// Readers of a value at `at`; the caller has checked the bounds.
std::uint16_t getU16(std::string_view in, std::size_t at);
std::uint32_t getU32(std::string_view in, std::size_t at);
std::uint64_t getU64(std::string_view in, std::size_t at);

}  // namespace bundle_format
}  // namespace engine
