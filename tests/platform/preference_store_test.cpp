/*
 * Drives a typed key-value store against a real file in a temporary folder and checks what
 * survives saving, reopening, damage and failed writes. Tests change one store in memory, then
 * open a second one on the same path to see what is really on disk. The fixture redirects the log
 * into a list, so a test can demand silence or an exact number of entries. Damaged files are made
 * by patching the text of a good one, which ties those cases to the exact spelling the store
 * writes.
 */
#include "platform/preference_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/temp_folder.h"

namespace {

using engine::PreferenceStore;
using engine::PreferenceValue;

// Binary mode keeps line ends as they are, so the text can be cut and patched byte for byte. A
// file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& contents) {
    // The stream is a temporary, closed at the end of this statement, so the contents are in the
    // file before a store opens it.
    std::ofstream(p, std::ios::binary) << contents;
}

// Sorted because a directory is listed in no particular order, and the result is compared with an
// exact list.
std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The entry arrives as a view and is copied into a string here, so it stays readable after
        // the call. The recorder holds this fixture's address, which is why TearDown must put the
        // previous one back before the fixture is destroyed.
        previous_ = engine::Log::setRecorder([this](std::string_view e) { log_.emplace_back(e); });
    }
    void TearDown() override { engine::Log::setRecorder(previous_); }

    test_support::TempFolder folder_;
    // Built from folder_, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path file_ = folder_ / "prefs.json";
    std::vector<std::string> log_;

private:
    engine::Log::Recorder previous_;
};

// Every value as it must read back, with the type it was stored as.
const std::vector<std::pair<std::string, PreferenceValue>> sampleValues = {
    {"CREATETABLE", std::string("YES")},
    {"ADS_KIDOU", 9},
    {"INT_MIN", std::numeric_limits<int>::min()},
    {"INT_MAX", std::numeric_limits<int>::max()},
    {"PAUSE_LIMIT_SECOUND", 10.0f},
    {"tenth", 0.1f},
    {"tiny", 1e-38f},
    {"negative", -3.25f},
    {"FLT_MAX", std::numeric_limits<float>::max()},
    {"empty", std::string()},
    {"quotes", std::string("say \"hi\" and 'bye' \\ back")},
    {"lines", std::string("first\nsecond\r\nthird\t")},
    {"equals", std::string("a=b=c; [section] # not a comment")},
    {"utf8", std::string("海辺の別荘 — café ✓ 🐚")},
    {"nul inside", std::string("a\0b", 3)},
    {"key with = and \"quotes\"\n", std::string("odd key")},
};

// Checks the stored type as well as the value: the two getters of the other types must return the
// default they were given. The defaults -7, 2.5 and "def" appear nowhere among the sample values,
// so a default cannot pass for a stored value. A missing key ends this helper only, not the test
// that called it.
void expectHolds(const PreferenceStore& store, const std::string& key, const PreferenceValue& value) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.hasKey(key));
    if (auto* i = std::get_if<int>(&value)) {
        EXPECT_EQ(store.getInt(key, -7), *i);
        EXPECT_EQ(store.getFloat(key, 2.5f), 2.5f);
        EXPECT_EQ(store.getString(key, "def"), "def");
    } else if (auto* f = std::get_if<float>(&value)) {
        EXPECT_EQ(store.getFloat(key, 2.5f), *f);
        EXPECT_EQ(store.getInt(key, -7), -7);
        EXPECT_EQ(store.getString(key, "def"), "def");
    } else {
        EXPECT_EQ(store.getString(key, "def"), std::get<std::string>(value));
        EXPECT_EQ(store.getInt(key, -7), -7);
        EXPECT_EQ(store.getFloat(key, 2.5f), 2.5f);
    }
}

void store(PreferenceStore& prefs, const std::string& key, const PreferenceValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches must be chosen at compile time, since a call such as setInt with a
            // string would not compile even if it never ran.
            if constexpr (std::is_same_v<T, int>) prefs.setInt(key, v);
            else if constexpr (std::is_same_v<T, float>) prefs.setFloat(key, v);
            else prefs.setString(key, v);
        },
        value);
}

TEST_F(PreferenceStoreTest, EveryTypeRoundTripsThroughTheFile) {
    {
        PreferenceStore prefs(file_);
        for (const auto& [key, value] : sampleValues) store(prefs, key, value);
        // Read back before saving, so a failure here lies in memory and one after reopening lies
        // in the file.
        for (const auto& [key, value] : sampleValues) expectHolds(prefs, key, value);
        prefs.save();
        EXPECT_FALSE(prefs.dirty());
    }
    PreferenceStore reopened(file_);
    for (const auto& [key, value] : sampleValues) expectHolds(reopened, key, value);
    // The message is evaluated only on failure, when the list has an entry, so front() is never
    // called on an empty list.
    EXPECT_TRUE(log_.empty()) << log_.front();
}

TEST_F(PreferenceStoreTest, AbsentKeysGiveTheDefaults) {
    PreferenceStore prefs(file_);
    EXPECT_FALSE(prefs.hasKey("OPTIN"));
    EXPECT_EQ(prefs.getInt("THUTORIAL_SYOKAI", 9), 9);
    EXPECT_EQ(prefs.getInt("THUTORIAL_SYOKAI"), 0);
    EXPECT_EQ(prefs.getFloat("MENU_LIMIT_SECOUND", 10), 10);
    EXPECT_EQ(prefs.getString("CREATETABLE", "NO"), "NO");
    EXPECT_EQ(prefs.getString("CREATETABLE"), "");
}

TEST_F(PreferenceStoreTest, WritingAnotherTypeRetypesTheKey) {
    PreferenceStore prefs(file_);
    prefs.setInt("ENDING", 1);
    prefs.setString("ENDING", "CLEAR");
    // Besides finding the text, this checks that getInt now gives its default, so the old 1 is
    // gone.
    expectHolds(prefs, "ENDING", std::string("CLEAR"));
    prefs.setFloat("ENDING", 1.5f);
    expectHolds(prefs, "ENDING", 1.5f);
    prefs.save();
    expectHolds(PreferenceStore(file_), "ENDING", 1.5f);
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeletedAfterReopening) {
    {
        PreferenceStore prefs(file_);
        prefs.setString("CREATETABLE", "YES");
        prefs.setString("MUTESETTING", "OFF");
        prefs.save();
        prefs.deleteKey("CREATETABLE");
        // Deleting a key that does not exist is allowed and must leave the others alone.
        prefs.deleteKey("never there");
        EXPECT_FALSE(prefs.hasKey("CREATETABLE"));
        EXPECT_EQ(prefs.getString("CREATETABLE", "NO"), "NO");
        prefs.save();
    }
    PreferenceStore reopened(file_);
    EXPECT_FALSE(reopened.hasKey("CREATETABLE"));
    EXPECT_EQ(reopened.getString("MUTESETTING"), "OFF");

    reopened.deleteAll();
    EXPECT_FALSE(reopened.hasKey("MUTESETTING"));
    reopened.save();
    EXPECT_FALSE(PreferenceStore(file_).hasKey("MUTESETTING"));
}

TEST_F(PreferenceStoreTest, ChangesReachTheDiskOnlyWhenSavedOrFlushed) {
    PreferenceStore prefs(file_);
    EXPECT_FALSE(prefs.dirty());
    prefs.setInt("INSTALL", 9);
    EXPECT_TRUE(prefs.dirty());
    EXPECT_FALSE(std::filesystem::exists(file_));

    prefs.flushIfDirty();
    EXPECT_FALSE(prefs.dirty());
    EXPECT_EQ(PreferenceStore(file_).getInt("INSTALL", 1), 9);

    prefs.setInt("INSTALL", 1);
    // Memory already holds 1 while a fresh store still reads the 9 from the last flush. The
    // deletion below is held back in the same way until save.
    EXPECT_EQ(PreferenceStore(file_).getInt("INSTALL", 0), 9);
    prefs.deleteKey("INSTALL");
    EXPECT_TRUE(PreferenceStore(file_).hasKey("INSTALL"));
    prefs.save();
    EXPECT_FALSE(PreferenceStore(file_).hasKey("INSTALL"));
}

TEST_F(PreferenceStoreTest, SavingLeavesOnlyTheFileBehind) {
    // A temporary file left by a save that was killed half-way.
    writeFile(folder_ / "prefs.json.tmp", "{\"format\": \"villa-pre");
    PreferenceStore prefs(file_);
    prefs.setString("CREATETABLE", "YES");
    prefs.save();
    prefs.setString("CREATETABLE", "NO");
    prefs.save();
    // The leftover temporary file must be gone as well, so it can neither block a save nor stay
    // behind after one.
    EXPECT_EQ(folderNames(folder_.path()), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(PreferenceStore(file_).getString("CREATETABLE"), "NO");
}

TEST_F(PreferenceStoreTest, MissingFileIsAQuietFirstLaunch) {
    PreferenceStore prefs(file_);
    EXPECT_FALSE(prefs.hasKey("CREATETABLE"));
    // A missing file gives the same defaults as a broken one, but without a log entry. Only a
    // value written in this run makes the store trustworthy; deleting an absent key does not.
    EXPECT_FALSE(prefs.trustworthy());
    EXPECT_TRUE(log_.empty());
    prefs.deleteKey("never there");
    EXPECT_FALSE(prefs.trustworthy()) << "nothing was written";
    prefs.setString("CREATETABLE", "YES");
    EXPECT_TRUE(prefs.trustworthy()) << "what this run wrote it knows";
    EXPECT_FALSE(std::filesystem::exists(file_));
}

// Writes a good file and returns its contents, for cutting and patching.
std::string goodFile(const std::filesystem::path& file) {
    PreferenceStore prefs(file);
    prefs.setString("CREATETABLE", "YES");
    prefs.setInt("ADS_KIDOU", 1);
    prefs.setFloat("PAUSE_LIMIT_SECOUND", 12.5f);
    prefs.save();
    return readFile(file);
}

// Replaces the first match only, and fails the test if there is none, so a change in the file's
// layout cannot leave a "broken" case intact. The text "value": 1 also begins "value": 12.5, so
// the int cases reach the int only while its entry comes first in the file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(PreferenceStoreTest, BrokenFilesReadAsDefaultsWithOneLogEntry) {
    const std::string good = goodFile(file_);
    // The number cases each pass a different limit: 4294967296 is 2^32, which would become 0 if
    // cut to 32 bits; 1e300 fits a double but not a float; 1E400 does not even fit a double.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"empty", ""},
        {"truncated to half", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.find_last_of('}'))},
        {"binary garbage", std::string("\x00\xff\xfe\x01garbage", 11)},
        {"json but an array", "[1, 2, 3]"},
        {"json null", "null"},
        {"another program's file", "{\"volume\": 3}"},
        {"newer version", replaced(good, "\"version\": 1", "\"version\": 2")},
        {"values not an object", "{\"format\": \"villa-preferences\", \"version\": 1, \"values\": []}"},
        {"unknown type tag", replaced(good, "\"type\": \"int\"", "\"type\": \"long\"")},
        {"text tagged int", replaced(good, "\"value\": 1", "\"value\": \"1\"")},
        {"int out of range", replaced(good, "\"value\": 1", "\"value\": 4294967296")},
        {"float out of range", replaced(good, "\"value\": 12.5", "\"value\": 1e300")},
        {"number beyond a double", replaced(good, "\"value\": 12.5", "\"value\": 1E400")},
        {"entry without value", replaced(good, "\"value\": \"YES\"", "\"valu\": \"YES\"")},
    };
    for (const auto& [what, contents] : broken) {
        SCOPED_TRACE(what);
        writeFile(file_, contents);
        log_.clear();
        PreferenceStore prefs(file_);
        // One bad entry discards the whole file: with only the int's tag spoiled, the intact
        // CREATETABLE is dropped too.
        EXPECT_FALSE(prefs.hasKey("CREATETABLE"));
        EXPECT_EQ(prefs.getString("CREATETABLE", "NO"), "NO");
        EXPECT_EQ(prefs.getInt("ADS_KIDOU", 9), 9);
        EXPECT_FALSE(prefs.trustworthy()) << "the boot must not trust a store it could not read";
        // Must stop the test on failure, because the next lines index the first entry.
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(file_.string()), std::string::npos) << log_[0];
        // The entry names the file and the fault, never what the file holds.
        const std::string said = replaced(log_[0], file_.string(), "");
        // Covers both the good file's keys and values and the patched-in ones, since an error
        // message from a parser could easily quote them.
        for (const char* held : {"YES", "12.5", "1e300", "1E400", "4294967296", "long", "ADS_KIDOU", "CREATETABLE"})
            EXPECT_EQ(said.find(held), std::string::npos) << said;

        // The next save replaces the broken file with a good one.
        prefs.setString("MUTESETTING", "OFF");
        prefs.save();
        log_.clear();
        PreferenceStore reread(file_);
        EXPECT_EQ(reread.getString("MUTESETTING"), "OFF");
        // One successful save is enough to make the path readable and trusted again, with no trace
        // of the damage in the log.
        EXPECT_TRUE(reread.trustworthy());
        EXPECT_TRUE(log_.empty());
    }
}

TEST_F(PreferenceStoreTest, AFolderInPlaceOfTheFileIsLoggedAndSavingFailsQuietly) {
    std::filesystem::create_directory(file_);
    PreferenceStore prefs(file_);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("not a regular file"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(file_.string()), std::string::npos) << log_[0];

    prefs.setInt("INSTALL", 9);
    EXPECT_NO_THROW(prefs.save());
    // One entry from opening and one from the failed save. The value stays in memory and the store
    // stays dirty, so the change is not lost for this run.
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_TRUE(prefs.dirty());
    EXPECT_EQ(prefs.getInt("INSTALL"), 9);
    // The failed save must not leave a temporary file beside the folder.
    EXPECT_EQ(folderNames(folder_.path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(PreferenceStoreTest, SaveIntoAVanishedFolderIsLoggedAndRetriedAfterTheNextChange) {
    const auto gone = folder_ / "gone";
    std::filesystem::create_directory(gone);
    PreferenceStore prefs(gone / "prefs.json");
    // Removed after the store was opened, so that opening logs nothing and the single entry below
    // comes from the flush.
    std::filesystem::remove(gone);

    prefs.setString("CREATETABLE", "YES");
    EXPECT_NO_THROW(prefs.flushIfDirty());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find((gone / "prefs.json").string()), std::string::npos) << log_[0];
    EXPECT_TRUE(prefs.dirty());

    // Frame after frame without a change: no new attempt, no new entry.
    prefs.flushIfDirty();
    prefs.flushIfDirty();
    EXPECT_EQ(log_.size(), 1u);

    std::filesystem::create_directory(gone);
    // The folder being back is not what prompts a new attempt; this change is. The flush then
    // writes the whole store, so the earlier CREATETABLE reaches the disk along with it.
    prefs.setString("MUTESETTING", "OFF");
    prefs.flushIfDirty();
    EXPECT_EQ(log_.size(), 1u);
    EXPECT_FALSE(prefs.dirty());
    PreferenceStore reopened(gone / "prefs.json");
    EXPECT_EQ(reopened.getString("CREATETABLE"), "YES");
    EXPECT_EQ(reopened.getString("MUTESETTING"), "OFF");
}

TEST_F(PreferenceStoreTest, NonFiniteFloatsAreRefusedSoTheFileStaysReadable) {
    PreferenceStore prefs(file_);
    prefs.setFloat("IRIGUTI_LIMIT_SECOUND", 30);
    // JSON has no way to write NaN or infinity. A refused value leaves the key as it was: this one
    // keeps 30, and the new key below is never created. Each refusal adds one log entry.
    prefs.setFloat("IRIGUTI_LIMIT_SECOUND", std::numeric_limits<float>::quiet_NaN());
    prefs.setFloat("MENU_LIMIT_SECOUND", std::numeric_limits<float>::infinity());
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(prefs.getFloat("IRIGUTI_LIMIT_SECOUND"), 30);
    EXPECT_FALSE(prefs.hasKey("MENU_LIMIT_SECOUND"));
    prefs.save();
    log_.clear();
    EXPECT_EQ(PreferenceStore(file_).getFloat("IRIGUTI_LIMIT_SECOUND"), 30);
    EXPECT_TRUE(log_.empty());
}

TEST_F(PreferenceStoreTest, MalformedUtf8IsSavedReadably) {
    PreferenceStore prefs(file_);
    prefs.setString("name", "ok \xff\xfe end");
    EXPECT_NO_THROW(prefs.save());
    PreferenceStore reopened(file_);
    EXPECT_TRUE(log_.empty());
    // Each byte that is not valid UTF-8 is saved as the replacement character U+FFFD, bytes EF BF
    // BD, so the two bad bytes come back as two of them and the text around them is unchanged.
    EXPECT_EQ(reopened.getString("name"), "ok \xEF\xBF\xBD\xEF\xBF\xBD end");
}

}  // namespace
