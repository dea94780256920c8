// The boot over every state a save can be found in: what the player gets (the game kept, a
// new game seeded from the master data, or the screen that says what is wrong) and what the
// save holds afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>

#include "save_game.h"
#include "support/faulty_vfs.h"

namespace {

using save_test::fileBytes;
using save_test::SaveGame;
using save_test::writeBytes;
using Outcome = SaveGame::Outcome;
using Op = testing_support::FaultyVfs::Operation;

enum class Expect { Kept, FreshSeed, ErrorScreen };

struct SaveState {
    const char* name;
    bool gameUnderWay;  // a save with the cork taken, before the state is made
    std::function<void(SaveGame&)> make;
    std::function<void(testing_support::FaultyVfs&)> faults;
    Expect expect;
    const char* words = "";  // on the error screen
};

std::string randomBytes(size_t n) {
    std::mt19937 gen(4711);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

void removeJournals(SaveGame& g) {
    std::filesystem::remove(g.db().string() + "-wal");
    std::filesystem::remove(g.db().string() + "-shm");
}

// The menu's restart forgets "CREATETABLE", then drops the two tables one after the other.
const std::string kRestartAskedPrefs =
    R"({"format": "villa-preferences", "version": 1, "values": {"MUTESETTING": {"type": "text", "value": "OFF"}}})";

void dropProgressTable(SaveGame& g) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(g.db().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE ProgressDataSource", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

const std::string kNewerPrefs =
    R"({"format": "villa-preferences", "version": 2, "values": {"CREATETABLE": {"type": "text", "value": "YES"}}})";

const SaveState kStates[] = {
    {"PreferencesMissing", true, [](SaveGame& g) { std::filesystem::remove(g.prefs()); }, {}, Expect::Kept},
    {"PreferencesEmpty", true, [](SaveGame& g) { writeBytes(g.prefs(), ""); }, {}, Expect::Kept},
    {"PreferencesGarbage", true, [](SaveGame& g) { writeBytes(g.prefs(), randomBytes(300)); }, {}, Expect::Kept},
    {"PreferencesOfANewerFormat", true, [](SaveGame& g) { writeBytes(g.prefs(), kNewerPrefs); }, {}, Expect::Kept},
    {"ZeroLengthDatabase",
     true,
     [](SaveGame& g) {
         removeJournals(g);
         writeBytes(g.db(), "");
     },
     {},
     Expect::FreshSeed},
    {"TruncatedDatabase",
     true,
     [](SaveGame& g) {
         removeJournals(g);
         writeBytes(g.db(), fileBytes(g.db()).substr(0, 8192));
     },
     {},
     Expect::ErrorScreen,
     "The save game cannot be read"},
    {"RandomBytesForADatabase",
     true,
     [](SaveGame& g) {
         removeJournals(g);
         writeBytes(g.db(), randomBytes(40960));
     },
     {},
     Expect::ErrorScreen,
     "The save game cannot be read"},
    {"DamagedHeader",
     true,
     [](SaveGame& g) {
         removeJournals(g);
         std::string bytes = fileBytes(g.db());
         bytes.replace(0, 16, "not a save file!");
         writeBytes(g.db(), bytes);
     },
     {},
     Expect::ErrorScreen,
     "The save game cannot be read"},
    {"ReadOnlyFolderWithASave",
     true,
     {},
     [](auto& vfs) { vfs.fail(Op::Create, SQLITE_CANTOPEN, EACCES); },
     Expect::ErrorScreen,
     "The save folder cannot be written"},
    {"ReadOnlyFolderWithoutASave",
     false,
     {},
     [](auto& vfs) { vfs.fail(Op::Create, SQLITE_CANTOPEN, EACCES); },
     Expect::ErrorScreen,
     "The save folder cannot be written"},
    {"FullDiskAtFirstLaunch",
     false,
     {},
     [](auto& vfs) { vfs.fail(Op::Write, SQLITE_FULL, ENOSPC); },
     Expect::ErrorScreen,
     "The disk is full"},
    // Booting a kept game reads only: it starts, and each step it cannot save says so.
    // A kill between the restart's two drops: the player asked for a new game, and gets it.
    {"RestartCutBetweenItsDrops",
     true,
     [](SaveGame& g) {
         dropProgressTable(g);
         writeBytes(g.prefs(), kRestartAskedPrefs);
     },
     {},
     Expect::FreshSeed},
    // Half a game with no restart asked for is damage: kept for the player to decide on.
    {"OneTableGoneWithoutARestart",
     true,
     [](SaveGame& g) { dropProgressTable(g); },
     {},
     Expect::ErrorScreen,
     "The save game cannot be read"},
    {"FullDiskWithAGameUnderWay", true, {}, [](auto& vfs) { vfs.fail(Op::Write, SQLITE_FULL, ENOSPC); }, Expect::Kept},
};

class BootOverSaveStates : public ::testing::TestWithParam<SaveState> {};

TEST_P(BootOverSaveStates, KeepsSeedsOrSaysWhatIsWrong) {
    const SaveState& s = GetParam();
    SaveGame game;
    if (s.gameUnderWay) game.makeGameUnderWay();
    if (s.make) s.make(game);
    const bool hadSave = std::filesystem::exists(game.db());
    const std::string before = hadSave ? fileBytes(game.db()) : std::string();

    Outcome outcome;
    {
        testing_support::FaultyVfs vfs;
        if (s.faults) s.faults(vfs);
        game.launch();
        outcome = game.boot();
        if (s.expect == Expect::ErrorScreen) {
            ASSERT_EQ(outcome, Outcome::ErrorScreen);
            EXPECT_NE(game.errorWords().find(s.words), std::string::npos) << game.errorWords();
            EXPECT_EQ(game.countLogged("the save game: attempt "), BootController::kSaveAttempts);
            EXPECT_FALSE(game.logged("ViewCSV === 名前")) << "the retries never write the master data again";
        }
        game.quit();
    }
    switch (s.expect) {
        case Expect::Kept:
            ASSERT_EQ(outcome, Outcome::Title);
            EXPECT_TRUE(game.holdsTheMasterRows());
            EXPECT_EQ(game.stat("item_cork"), "AVAILABLE") << "the game under way is kept";
            EXPECT_NE(fileBytes(game.prefs()).find("\"YES\""), std::string::npos)
                << "the preferences are written again from the save";
            break;
        case Expect::FreshSeed:
            ASSERT_EQ(outcome, Outcome::Title);
            EXPECT_TRUE(game.holdsTheMasterRows());
            EXPECT_EQ(game.stat("item_cork"), "NOT_AVAILABLE");
            break;
        case Expect::ErrorScreen:
            // Nothing was changed, dropped or deleted.
            if (hadSave) EXPECT_EQ(fileBytes(game.db()), before);
            else EXPECT_LE(game.rows("ObjectDataSource"), 0);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(States, BootOverSaveStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

// Held by another program past the busy timeout: the player is told, and once the other
// program lets go, "try again" finds the game as it was.
TEST(BootOverALockedSave, SaysSoAndKeepsTheGameOnceFreed) {
    SaveGame game;
    game.makeGameUnderWay();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(game.db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    game.launch();
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_NE(game.errorWords().find("in use by another program"), std::string::npos) << game.errorWords();
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(game.play("tap SaveRetryBtn\nexpect scene TitleScene"), "");
    game.quit();
    EXPECT_TRUE(game.holdsTheMasterRows());
    EXPECT_EQ(game.stat("item_cork"), "AVAILABLE");
}

}  // namespace
