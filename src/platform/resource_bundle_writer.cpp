/*
 * Collects named assets in memory and turns them into the bytes of one bundle file. The folder
 * adder goes through the file adder, which goes through add(), so the name checks sit in one
 * place. The order of the entries list is the order of the table and of the data behind it, and
 * the offsets computed in build() depend on that.
 */
#include "platform/resource_bundle_writer.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"

namespace engine {

namespace bf = bundle_format;

namespace {

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// message.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool ResourceBundleWriter::add(std::string name, AssetKind kind, std::string bytes, std::string* error) {
    if (name.empty()) return fail(error, "an asset needs a name");
    if (name.size() > bf::maxNameLength) return fail(error, "asset name too long: \"" + name.substr(0, 64) + "...\"");
    // Captures `name` by reference, so the search has to finish before the name is moved into the
    // new entry.
    auto same = [&](const Entry& e) { return e.name == name; };
    if (std::any_of(entries_.begin(), entries_.end(), same))
        return fail(error, "duplicate asset name \"" + name + "\"");
    entries_.push_back({std::move(name), kind, std::move(bytes)});
    return true;
}

bool ResourceBundleWriter::addFile(std::string name, AssetKind kind, const std::filesystem::path& file,
                                   std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail(error, "missing input file " + file.string());
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // For an empty file this sets the fail bit on `bytes`, not on `in`, so the file is added as an
    // asset of zero bytes.
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) return fail(error, "cannot read input file " + file.string());
    if (!add(std::move(name), kind, std::move(bytes).str(), error)) {
        if (error) *error += " (from " + file.string() + ")";
        return false;
    }
    return true;
}

bool ResourceBundleWriter::addFolder(AssetKind kind, const std::filesystem::path& folder, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return fail(error, "missing input folder " + folder.string());
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        std::string fileName = item.path().filename().string();
        if (fileName.front() != '.' && item.is_regular_file(ec)) files.push_back(item.path());
    }
    if (ec) return fail(error, "cannot list input folder " + folder.string() + ": " + ec.message());
    // Directory iteration has no specified order; sorting gives the same bundle for the same
    // files. Since the extension is dropped, "a.png" and "a.txt" both become "a" and the second is
    // refused as a duplicate.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& file : files)
        if (!addFile(file.stem().string(), kind, file, error)) return false;
    return true;
}

std::string ResourceBundleWriter::build() const {
    std::string table;
    // Offsets count from the start of the file, so the table's full length must be known before
    // its first entry is written. The tail size has to match the kind, offset, size and CRC
    // written below. With assets of 10 and 5 bytes, the offsets are dataStart and dataStart + 10.
    std::size_t dataStart = bf::headerSize;
    for (const Entry& e : entries_) dataStart += bf::nameLengthSize + e.name.size() + bf::entryTailSize;

    std::uint64_t offset = dataStart;
    for (const Entry& e : entries_) {
        bf::putU16(table, static_cast<std::uint16_t>(e.name.size()));
        table += e.name;
        table.push_back(static_cast<char>(e.kind));
        bf::putU64(table, offset);
        bf::putU64(table, e.bytes.size());
        bf::putU32(table, bf::crc32(e.bytes));
        offset += e.bytes.size();
    }

    std::string out(bf::magic);
    bf::putU32(out, bf::version);
    bf::putU32(out, static_cast<std::uint32_t>(entries_.size()));
    bf::putU32(out, bf::crc32(table));
    out += table;
    for (const Entry& e : entries_) out += e.bytes;
    return out;
}

bool ResourceBundleWriter::write(const std::filesystem::path& output, std::string* error) const {
    Result<void> written = writeFileAtomically(output, build());
    if (!written && error) *error = written.error().message();
    return written.ok();
}

}  // namespace engine
