#include "platform/resource_bundle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <unordered_map>

#include "platform/background.h"
#include "platform/log.h"

namespace engine {

namespace bf = bundle_format;

// The file mapped read-only: the pages come from the page cache as they are read, and the
// kernel may let go of them again, so a bundle costs resident memory only for what is in use.
// Bundles are replaced by renaming a new file over the old one, which leaves this mapping on
// the old file.
struct ResourceBundle::Contents {
    std::string file;
    const char* data = nullptr;
    std::size_t size = 0;
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::size_t> index;
    // Per entry, whether its CRC was checked and held: an entry is checked when it is first
    // read (from any thread), not as the file opens, so that opening reads only the table.
    enum Check : std::uint8_t { Unchecked, Sound, Corrupt };
    std::unique_ptr<std::atomic<std::uint8_t>[]> checks;

    Contents() = default;
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;
    ~Contents() {
        if (data) munmap(const_cast<char*>(data), size);
    }
};

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool mapFile(const std::filesystem::path& file, const char*& data, std::size_t& size, std::string& fault) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        fault = "does not exist";
        return false;
    }
    if (ec) {
        fault = "cannot be opened: " + ec.message();
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        fault = "is not a regular file";
        return false;
    }
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        fault = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || info.st_size < 0) {
        fault = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    size = static_cast<std::size_t>(info.st_size);
    // Nothing to map; the header check names the fault.
    if (size == 0) return true;
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (mapped == MAP_FAILED) {
        fault = "cannot be mapped (" + std::to_string(size) + " bytes): " + std::strerror(errno);
        size = 0;
        return false;
    }
    data = static_cast<const char*>(mapped);
    return true;
}

}  // namespace

// Checks the layout and fills the table; the entries' views point into the mapping.
bool ResourceBundle::parse(Contents& c, std::string& fault) {
    std::string_view in(c.data, c.size);
    if (in.size() < bf::headerSize) {
        fault = "is too short for a bundle header (" + std::to_string(in.size()) + " bytes)";
        return false;
    }
    if (in.substr(0, bf::magic.size()) != bf::magic) {
        fault = "is not a resource bundle (bad magic)";
        return false;
    }
    std::uint32_t version = bf::getU32(in, 8);
    if (version != bf::version) {
        fault = "has unsupported version " + std::to_string(version);
        return false;
    }
    std::uint32_t count = bf::getU32(in, 12);
    std::uint32_t tableCrc = bf::getU32(in, 16);
    if (count > (in.size() - bf::headerSize) / (bf::nameLengthSize + bf::entryTailSize)) {
        fault = "claims " + std::to_string(count) + " entries, more than the file can hold";
        return false;
    }

    struct Raw {
        std::string_view name;
        std::uint8_t kind;
        std::uint64_t offset, size;
        std::uint32_t crc;
    };
    std::vector<Raw> raws;
    raws.reserve(count);
    std::size_t at = bf::headerSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t left = in.size() - at;
        const std::size_t nameLength = left < bf::nameLengthSize ? left : bf::getU16(in, at);
        if (left < bf::nameLengthSize + nameLength + bf::entryTailSize) {
            fault = "has an entry table that runs past the end of the file (entry " + std::to_string(i) + ")";
            return false;
        }
        Raw r;
        r.name = in.substr(at + bf::nameLengthSize, nameLength);
        at += bf::nameLengthSize + nameLength;
        r.kind = static_cast<std::uint8_t>(in[at]);
        r.offset = bf::getU64(in, at + 1);
        r.size = bf::getU64(in, at + 9);
        r.crc = bf::getU32(in, at + 17);
        at += bf::entryTailSize;
        raws.push_back(r);
    }
    const std::size_t tableEnd = at;
    if (bf::crc32(in.substr(bf::headerSize, tableEnd - bf::headerSize)) != tableCrc) {
        fault = "has a corrupt entry table (CRC mismatch)";
        return false;
    }

    for (const Raw& r : raws) {
        const std::string name(r.name);
        auto kind = bf::kindFromByte(r.kind);
        if (name.empty()) {
            fault = "has an entry without a name";
        } else if (!kind) {
            fault = "has an unknown kind " + std::to_string(r.kind) + " for entry \"" + name + "\"";
        } else if (r.offset < tableEnd || r.offset > in.size() || r.size > in.size() - r.offset) {
            fault = "has entry \"" + name + "\" (offset " + std::to_string(r.offset) + ", size " +
                    std::to_string(r.size) + ") outside the data of the file (" + std::to_string(in.size()) + " bytes)";
        } else if (!c.index.emplace(name, c.entries.size()).second) {
            fault = "has the name \"" + name + "\" twice";
        }
        if (!fault.empty()) return false;
        c.entries.push_back({name, *kind, in.substr(r.offset, r.size), r.crc});
    }
    c.checks = std::make_unique<std::atomic<std::uint8_t>[]>(c.entries.size());
    return true;
}

std::string ResourceBundle::corruptFault(const Entry& e) {
    return "has a corrupt entry \"" + e.name + "\" (CRC mismatch)";
}

// Two threads reading an entry for the first time at once both check it, to the same answer.
const ResourceBundle::Entry* ResourceBundle::checked(const std::string& name) const {
    const Entry* e = find(name);
    if (!e) return nullptr;
    std::atomic<std::uint8_t>& check = contents_->checks[static_cast<std::size_t>(e - contents_->entries.data())];
    std::uint8_t state = check.load(std::memory_order_acquire);
    if (state == Contents::Unchecked) {
        state = bf::crc32(e->bytes) == e->crc ? Contents::Sound : Contents::Corrupt;
        if (check.exchange(state, std::memory_order_acq_rel) == Contents::Unchecked && state == Contents::Corrupt)
            Log::write(Error{"resource bundle", contents_->file, corruptFault(*e)}.message());
    }
    return state == Contents::Sound ? e : nullptr;
}

std::optional<Error> ResourceBundle::firstCorruptEntry() const {
    for (const Entry& e : contents_->entries)
        if (bf::crc32(e.bytes) != e.crc) return Error{"resource bundle", contents_->file, corruptFault(e)};
    return std::nullopt;
}

ResourceBundle::ResourceBundle(std::shared_ptr<const Contents> contents) : contents_(std::move(contents)) {}

Result<ResourceBundle> ResourceBundle::open(const std::filesystem::path& file) {
    std::string fault;
    auto contents = std::make_shared<Contents>();
    contents->file = file.string();
    if (mapFile(file, contents->data, contents->size, fault) && parse(*contents, fault))
        return ResourceBundle(std::move(contents));
    return Error{"resource bundle", file.string(), fault};
}

void ResourceBundle::openAsync(std::filesystem::path file, Poster post, Done done) {
    runInBackground(post, [file = std::move(file), done = std::move(done)]() -> std::function<void()> {
        return [done, bundle = open(file)]() mutable { done(std::move(bundle)); };
    });
}

const ResourceBundle::Entry* ResourceBundle::find(const std::string& name) const {
    auto it = contents_->index.find(name);
    return it == contents_->index.end() ? nullptr : &contents_->entries[it->second];
}

std::vector<std::string> ResourceBundle::names() const {
    std::vector<std::string> out;
    out.reserve(contents_->entries.size());
    for (const Entry& e : contents_->entries) out.push_back(e.name);
    return out;
}

bool ResourceBundle::contains(const std::string& name) const { return find(name) != nullptr; }

std::optional<AssetKind> ResourceBundle::kind(const std::string& name) const {
    const Entry* e = find(name);
    if (!e) return std::nullopt;
    return e->kind;
}

std::optional<std::string_view> ResourceBundle::bytes(const std::string& name) const {
    const Entry* e = checked(name);
    if (!e) return std::nullopt;
    return e->bytes;
}

std::optional<std::string> ResourceBundle::text(const std::string& name) const {
    const Entry* e = checked(name);
    if (!e || e->kind != AssetKind::Text) return std::nullopt;
    std::string_view t = e->bytes;
    if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
    return std::string(t);
}

}  // namespace engine
