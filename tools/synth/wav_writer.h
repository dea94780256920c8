// Encodes a clip as a WAV file of 16-bit samples.
#pragma once
#include <filesystem>
#include <string>

#include "synth/render.h"

namespace synth {

std::string encodeWav(const Clip& clip);
// Writes through a temporary file and a rename, so a failed build never leaves half a clip.
bool writeFile(const std::filesystem::path& file, const std::string& bytes, std::string* error);

}  // namespace synth
