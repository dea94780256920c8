#include "platform/resource_bundle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/resource_bundle_writer.h"
#include "platform/temp_folder.h"

namespace {

using engine::AssetKind;
using engine::Error;
using engine::ResourceBundle;
using engine::ResourceBundleWriter;
using engine::Result;
namespace bf = engine::bundle_format;

void writeFile(const std::filesystem::path& p, const std::string& contents) {
    std::ofstream(p, std::ios::binary) << contents;
}

struct Asset {
    std::string name;
    AssetKind kind;
    std::string bytes;
};

const std::vector<Asset> sampleAssets = {
    {"OBJECTDATA", AssetKind::Text, "\xEF\xBB\xBFname,action_data\nb_desk,Win\n"},
    {"up_st_04_no_0", AssetKind::Picture, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    {"mainbgm", AssetKind::Audio, std::string(70000, '\x7f')},
    {"font", AssetKind::Font, std::string("\0\1\0\0", 4)},
    {"Game", AssetKind::Data, "scene Game {}"},
    {"empty", AssetKind::Text, ""},
};

std::string sampleBundleBytes() {
    ResourceBundleWriter writer;
    std::string error;
    for (const Asset& a : sampleAssets) EXPECT_TRUE(writer.add(a.name, a.kind, a.bytes, &error)) << error;
    return writer.build();
}

class ResourceBundleTest : public ::testing::Test {
protected:
    test_support::TempFolder folder_;
    std::filesystem::path file_ = folder_ / "myresources";
};

TEST_F(ResourceBundleTest, PackedAssetsReadBackByName) {
    ResourceBundleWriter writer;
    std::string error;
    for (const Asset& a : sampleAssets) ASSERT_TRUE(writer.add(a.name, a.kind, a.bytes, &error)) << error;
    ASSERT_TRUE(writer.write(file_, &error)) << error;

    Result<ResourceBundle> opened = ResourceBundle::open(file_);
    ASSERT_TRUE(opened) << opened.error().message();
    // Views stay valid in a copy after the first bundle is gone.
    ResourceBundle bundle = *opened;
    opened = Error{};

    std::vector<std::string> names;
    for (const Asset& a : sampleAssets) names.push_back(a.name);
    EXPECT_EQ(bundle.names(), names);
    for (const Asset& a : sampleAssets) {
        SCOPED_TRACE(a.name);
        EXPECT_TRUE(bundle.contains(a.name));
        EXPECT_EQ(bundle.kind(a.name), a.kind);
        ASSERT_TRUE(bundle.bytes(a.name));
        EXPECT_EQ(*bundle.bytes(a.name), a.bytes);
    }
    EXPECT_EQ(bundle.text("OBJECTDATA"), "name,action_data\nb_desk,Win\n");
    EXPECT_EQ(bundle.text("empty"), "");
    EXPECT_EQ(bundle.text("up_st_04_no_0"), std::nullopt);

    EXPECT_FALSE(bundle.contains("HINT"));
    EXPECT_EQ(bundle.bytes("HINT"), std::nullopt);
    EXPECT_EQ(bundle.text("HINT"), std::nullopt);
    EXPECT_EQ(bundle.kind("HINT"), std::nullopt);
}

// An open bundle reads its file as it was opened, whatever happens to the path meanwhile: a
// build packing a new bundle over it, or the file being removed.
TEST_F(ResourceBundleTest, AnOpenBundleKeepsItsContentsWhenTheFileIsReplacedOrRemoved) {
    std::string error;
    writeFile(file_, sampleBundleBytes());
    auto bundle = ResourceBundle::open(file_);
    ASSERT_TRUE(bundle) << bundle.error().message();

    ResourceBundleWriter other;
    ASSERT_TRUE(other.add("mainbgm", AssetKind::Audio, std::string(70000, 'x'), &error)) << error;
    ASSERT_TRUE(other.write(file_, &error)) << error;
    EXPECT_EQ(bundle->bytes("mainbgm"), sampleAssets[2].bytes);
    auto reopened = ResourceBundle::open(file_);
    ASSERT_TRUE(reopened) << reopened.error().message();
    EXPECT_EQ(reopened->bytes("mainbgm"), std::string(70000, 'x'));

    std::filesystem::remove(file_);
    for (const Asset& a : sampleAssets) EXPECT_EQ(bundle->bytes(a.name), a.bytes) << a.name;
    EXPECT_EQ(reopened->bytes("mainbgm"), std::string(70000, 'x'));
}

TEST_F(ResourceBundleTest, AnEmptyBundleOpens) {
    std::string error;
    ASSERT_TRUE(ResourceBundleWriter().write(file_, &error)) << error;
    auto bundle = ResourceBundle::open(file_);
    ASSERT_TRUE(bundle) << bundle.error().message();
    EXPECT_TRUE(bundle->names().empty());
}

TEST_F(ResourceBundleTest, WriterRefusesBadNames) {
    ResourceBundleWriter writer;
    std::string error;
    ASSERT_TRUE(writer.add("decision28", AssetKind::Audio, "a", &error));
    EXPECT_FALSE(writer.add("decision28", AssetKind::Audio, "b", &error));
    EXPECT_NE(error.find("duplicate"), std::string::npos) << error;
    EXPECT_NE(error.find("decision28"), std::string::npos) << error;
    EXPECT_FALSE(writer.add("", AssetKind::Text, "x", &error));
    EXPECT_FALSE(writer.add(std::string(70000, 'n'), AssetKind::Text, "x", &error));
    EXPECT_EQ(writer.size(), 1u);
}

TEST_F(ResourceBundleTest, FolderIsPackedInFileNameOrderWithoutExtensions) {
    const auto art = folder_ / "art";
    std::filesystem::create_directories(art / "sources");
    writeFile(art / "up_st_04_no_1.png", "one");
    writeFile(art / "up_st_04_no_0.png", "zero");
    writeFile(art / "a_window.v2.png", "window");
    writeFile(art / ".gitkeep", "");
    writeFile(art / "sources" / "ignored.svg", "<svg/>");

    ResourceBundleWriter writer;
    std::string error;
    ASSERT_TRUE(writer.addFolder(AssetKind::Picture, art, &error)) << error;
    ASSERT_TRUE(writer.write(file_, &error)) << error;
    auto bundle = ResourceBundle::open(file_);
    ASSERT_TRUE(bundle) << bundle.error().message();
    EXPECT_EQ(bundle->names(), (std::vector<std::string>{"a_window.v2", "up_st_04_no_0", "up_st_04_no_1"}));
    EXPECT_EQ(bundle->bytes("up_st_04_no_0"), "zero");
    EXPECT_EQ(bundle->kind("up_st_04_no_1"), AssetKind::Picture);
}

TEST_F(ResourceBundleTest, WriterInputFaultsNameTheCulprit) {
    const auto se = folder_ / "se";
    std::filesystem::create_directory(se);
    writeFile(se / "decision28.wav", "a");
    writeFile(se / "decision28.ogg", "b");

    struct Case {
        const char* what;
        std::function<bool(ResourceBundleWriter&, std::string*)> add;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"two files with one name", [&](auto& w, auto* e) { return w.addFolder(AssetKind::Audio, se, e); },
         "duplicate asset name \"decision28\""},
        {"missing folder", [&](auto& w, auto* e) { return w.addFolder(AssetKind::Audio, folder_ / "bgm", e); },
         (folder_ / "bgm").string()},
        {"missing file", [&](auto& w, auto* e) { return w.addFile("HINT", AssetKind::Text, folder_ / "HINT.csv", e); },
         (folder_ / "HINT.csv").string()},
        {"a folder given as file", [&](auto& w, auto* e) { return w.addFile("se", AssetKind::Data, se, e); },
         se.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceBundleWriter writer;
        std::string error;
        EXPECT_FALSE(c.add(writer, &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// Offset of the first entry's kind byte; its offset, size and CRC follow.
std::size_t firstKindAt(const std::string& bytes) {
    return bf::headerSize + bf::nameLengthSize + bf::getU16(bytes, bf::headerSize);
}

// Recomputes the table's CRC after a patch, so only the checks behind it can object.
std::string withTableCrcFixed(std::string bytes) {
    std::size_t tableEnd = bf::headerSize;
    for (std::uint32_t i = 0; i < bf::getU32(bytes, 12); ++i)
        tableEnd += bf::nameLengthSize + bf::getU16(bytes, tableEnd) + bf::entryTailSize;
    std::string crc;
    bf::putU32(crc, bf::crc32(std::string_view(bytes).substr(bf::headerSize, tableEnd - bf::headerSize)));
    bytes.replace(16, 4, crc);
    return bytes;
}

std::string withFirstOffset(std::string bytes, std::uint64_t offset) {
    std::string encoded;
    bf::putU64(encoded, offset);
    bytes.replace(firstKindAt(bytes) + 1, 8, encoded);
    return withTableCrcFixed(std::move(bytes));
}

std::string withFirstKind(std::string bytes, char kind) {
    bytes[firstKindAt(bytes)] = kind;
    return withTableCrcFixed(std::move(bytes));
}

// A bundle holding "aa" and "ab", with the second renamed "aa".
std::string withDuplicateName() {
    ResourceBundleWriter writer;
    writer.add("aa", AssetKind::Text, "1", nullptr);
    writer.add("ab", AssetKind::Text, "2", nullptr);
    std::string bytes = writer.build();
    const std::size_t secondName = bf::headerSize + 2 * bf::nameLengthSize + 2 + bf::entryTailSize;
    bytes[secondName + 1] = 'a';
    return withTableCrcFixed(std::move(bytes));
}

std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

TEST_F(ResourceBundleTest, DamagedFilesAreRejectedWithTheFault) {
    const std::string good = sampleBundleBytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "too short"},
        {"cut inside the header", good.substr(0, 10), "too short"},
        {"wrong magic", flipped(good, 0), "bad magic"},
        {"a text-mode copy", "VBNDL\n" + good.substr(7), "bad magic"},
        {"newer version", flipped(good, 8), "unsupported version"},
        {"absurd entry count",
         [&] {
             auto b = good;
             b[15] = '\x7f';
             return b;
         }(),
         "entries"},
        {"cut inside the table", good.substr(0, bf::headerSize + 6 * (bf::nameLengthSize + bf::entryTailSize) + 10),
         "past the end"},
        {"cut inside the data", good.substr(0, good.size() - 100), "outside the data"},
        {"damaged table", flipped(good, bf::headerSize + 3), "entry table (CRC mismatch)"},
        {"entry past the end", withFirstOffset(good, good.size() - 2), "outside the data"},
        {"entry offset overflowing", withFirstOffset(good, ~std::uint64_t{0} - 3), "outside the data"},
        {"entry inside the table", withFirstOffset(good, 4), "outside the data"},
        {"unknown kind", withFirstKind(good, 9), "unknown kind 9"},
        {"one name twice", withDuplicateName(), "\"aa\" twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file_, c.bytes);
        auto opened = ResourceBundle::open(file_);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().what, "resource bundle");
        EXPECT_EQ(opened.error().where, file_.string());
        EXPECT_NE(opened.error().cause.find(c.fault), std::string::npos) << opened.error().message();
    }
}

// Opening reads only the table; each entry's CRC is checked when the entry is first read. A
// damaged entry then reads as absent, once logged with the file and the entry, and the rest
// of the bundle reads as before; a check of the whole content still finds it at once.
TEST_F(ResourceBundleTest, ADamagedAssetIsRefusedWhenReadAndNamedInTheLog) {
    const std::string good = sampleBundleBytes();
    struct Case {
        const char* what;
        std::size_t at;
        std::string damaged;
        bool asText;
    };
    const std::vector<Case> cases = {
        {"the last asset", good.size() - 1, "Game", false},
        {"a large asset", good.size() - 20, "mainbgm", false},
        {"a text", good.find("b_desk"), "OBJECTDATA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file_, flipped(good, c.at));
        std::vector<std::string> log;
        auto previous = engine::Log::setRecorder([&](std::string_view e) { log.emplace_back(e); });
        auto bundle = ResourceBundle::open(file_);
        ASSERT_TRUE(bundle) << bundle.error().message();
        EXPECT_TRUE(log.empty()) << "nothing is read as the file opens";
        EXPECT_TRUE(bundle->contains(c.damaged)) << "the table still lists it";
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(bundle->bytes(c.damaged), std::nullopt);
            if (c.asText) {
                EXPECT_EQ(bundle->text(c.damaged), std::nullopt);
            }
        }
        for (const Asset& a : sampleAssets)
            if (a.name != c.damaged) {
                EXPECT_EQ(bundle->bytes(a.name), a.bytes) << a.name;
            }
        engine::Log::setRecorder(previous);
        ASSERT_EQ(log.size(), 1u) << "logged once, however often it is asked for";
        EXPECT_EQ(log[0],
                  "resource bundle " + file_.string() + ": has a corrupt entry \"" + c.damaged + "\" (CRC mismatch)");
        auto whole = bundle->firstCorruptEntry();
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->message(), log[0]);
    }
    writeFile(file_, good);
    auto sound = ResourceBundle::open(file_);
    ASSERT_TRUE(sound) << sound.error().message();
    EXPECT_FALSE(sound->firstCorruptEntry().has_value());
}

TEST_F(ResourceBundleTest, MissingOrOddPathsAreRejected) {
    auto missing = ResourceBundle::open(folder_ / "bgm");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message(), "resource bundle " + (folder_ / "bgm").string() + ": does not exist");
    auto folder = ResourceBundle::open(folder_.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().cause, "is not a regular file");
}

// Stands in for the engine's main-loop poster: queues actions for the test thread to run.
class QueuePoster {
public:
    ResourceBundle::Poster poster() {
        return [this](std::function<void()> action) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(action));
            ready_.notify_all();
        };
    }
    bool waitForAction() {
        std::unique_lock lock(mutex_);
        return ready_.wait_for(lock, std::chrono::seconds(10), [&] { return !queue_.empty(); });
    }
    void runAll() {
        std::deque<std::function<void()>> actions;
        {
            std::lock_guard lock(mutex_);
            actions.swap(queue_);
        }
        for (auto& a : actions) a();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
};

TEST_F(ResourceBundleTest, OpenAsyncDeliversThroughThePoster) {
    writeFile(file_, sampleBundleBytes());
    QueuePoster mainLoop;
    std::atomic<bool> called{false};
    std::optional<ResourceBundle> delivered;
    std::thread::id calledOn;
    ResourceBundle::openAsync(file_, mainLoop.poster(), [&](Result<ResourceBundle> b) {
        ASSERT_TRUE(b) << b.error().message();
        delivered = std::move(*b);
        calledOn = std::this_thread::get_id();
        called = true;
    });
    ASSERT_TRUE(mainLoop.waitForAction());
    EXPECT_FALSE(called);
    mainLoop.runAll();
    ASSERT_TRUE(called);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->bytes("mainbgm"), sampleAssets[2].bytes);
}

TEST_F(ResourceBundleTest, OpenAsyncDeliversTheErrorThroughThePoster) {
    QueuePoster mainLoop;
    std::optional<Error> error;
    ResourceBundle::openAsync(folder_ / "se", mainLoop.poster(), [&](Result<ResourceBundle> b) {
        ASSERT_FALSE(b);
        error = b.error();
    });
    ASSERT_TRUE(mainLoop.waitForAction());
    mainLoop.runAll();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->where, (folder_ / "se").string());
    EXPECT_EQ(error->cause, "does not exist");
}

}  // namespace
