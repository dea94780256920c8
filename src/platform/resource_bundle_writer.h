// Builds a resource bundle file (layout in bundle_format.h). Used by the pack-bundle tool and
// by tests that need a bundle.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle_format.h"

namespace engine {

class ResourceBundleWriter {
public:
    // Each adder returns false and explains in `error` when the name is empty, too long or
    // already taken, or the input cannot be read; nothing is added then.
    bool add(std::string name, AssetKind kind, std::string bytes, std::string* error);
    bool addFile(std::string name, AssetKind kind, const std::filesystem::path& file, std::string* error);
    // Adds every regular file of `folder` in order of file name, each under its file name
    // without the extension. Hidden files (".gitkeep") and subfolders are left out.
    bool addFolder(AssetKind kind, const std::filesystem::path& folder, std::string* error);

    std::size_t size() const { return entries_.size(); }
    // The whole bundle file.
    std::string build() const;
    // Writes the bundle atomically, so a failed or interrupted build never leaves half a file.
    bool write(const std::filesystem::path& output, std::string* error) const;

private:
    struct Entry {
        std::string name;
        AssetKind kind;
        std::string bytes;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
