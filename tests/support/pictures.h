// Pictures made in a test: PNG files of one colour, packed into a resource bundle as the
// painter reads them.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {
class ResourceBundle;
}

namespace testing_support {

// The bytes of a PNG file of that size, all one colour (0xRRGGBB, opaque); written to and read
// back from `folder`.
std::string solidPng(const std::filesystem::path& folder, int width, int height, unsigned rgb);
// A bundle in `folder` with these files under their names, as pictures; none when it cannot be made.
std::shared_ptr<const engine::ResourceBundle> pictureBundle(const std::filesystem::path& folder,
                                                            const std::map<std::string, std::string>& files);

}  // namespace testing_support
