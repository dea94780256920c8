// A read-only archive of named assets ("myresources", "bgm", "se"), packed at build time into
// the streaming-assets folder and mapped read-only when opened. Copies share the mapping.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle_format.h"
#include "platform/error.h"

namespace engine {

class ResourceBundle {
public:
    // Checks the header and the table: magic, version, the table's CRC, and every entry's
    // bounds within the file (a file cut short is refused here). A bad file gives an error
    // naming the file and the fault. Each entry's own CRC is checked when it is first read:
    // a corrupt entry then reads as absent, and the log names the file and the entry.
    static Result<ResourceBundle> open(const std::filesystem::path& file);

    using Poster = std::function<void(std::function<void()>)>;
    using Done = std::function<void(Result<ResourceBundle>)>;
    // Opens in the background and hands `done` to `post`, which runs it on the main loop. The
    // worker owns everything it touches and the bundle travels inside the posted action, so an
    // engine torn down meanwhile can simply drop what it is given.
    static void openAsync(std::filesystem::path file, Poster post, Done done);

    // Names in bundle order.
    std::vector<std::string> names() const;
    bool contains(const std::string& name) const;
    std::optional<AssetKind> kind(const std::string& name) const;
    // The asset's bytes; the view stays valid while any copy of this bundle lives.
    std::optional<std::string_view> bytes(const std::string& name) const;
    // Holds the bundle's data alive for whoever keeps reading its views after the bundle itself
    // is gone (a clip streamed as it plays).
    std::shared_ptr<const void> keepAlive() const { return contents_; }
    // A text asset's contents without a leading UTF-8 byte-order mark; nullopt for an asset of
    // another kind.
    std::optional<std::string> text(const std::string& name) const;
    // Checks every entry's CRC now, for a check of the content as a whole: the first corrupt
    // entry's error, or none.
    std::optional<Error> firstCorruptEntry() const;

private:
    struct Entry {
        std::string name;
        AssetKind kind;
        std::string_view bytes;
        std::uint32_t crc;
    };
    struct Contents;
    explicit ResourceBundle(std::shared_ptr<const Contents> contents);
    static bool parse(Contents& contents, std::string& fault);
    const Entry* find(const std::string& name) const;
    // The entry, once its CRC has been found to hold; none when absent or corrupt.
    const Entry* checked(const std::string& name) const;
    static std::string corruptFault(const Entry& e);

    std::shared_ptr<const Contents> contents_;
};

}  // namespace engine
