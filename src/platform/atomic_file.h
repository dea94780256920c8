// Replacing a file so that a crash or power loss at any instant leaves either the old
// contents or the new ones on disk, never a mix.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace engine {

// Writes `contents` to a temporary file next to `target`, flushes it to the disk, renames it
// over `target` and flushes the folder. On failure the target is untouched, the temporary
// file is removed and the error says which step failed, on which file, and why.
Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view contents);

// The temporary file writeFileAtomically uses for `target`.
std::filesystem::path atomicTempPath(const std::filesystem::path& target);

}  // namespace engine
