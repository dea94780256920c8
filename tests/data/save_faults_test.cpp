// The save under failures made on purpose by a faulty file layer: at open, at the check for
// the game tables, during seeding and at the commit of a step in the room. Nothing is lost,
// nothing is shown as done that the save does not hold, and the player is told.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "save_game.h"
#include "support/faulty_vfs.h"

namespace {

using save_test::fileBytes;
using save_test::masterRows;
using save_test::SaveGame;
using save_test::sqlOn;
using Outcome = SaveGame::Outcome;
using Op = testing_support::FaultyVfs::Operation;

// Runs frames until the log holds `part`, at most `seconds` of game time.
bool until(SaveGame& game, const std::string& part, double seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (game.logged(part)) return true;
        game.app().frame(1.0 / 60.0);
    }
    return game.logged(part);
}

// The steps of a fresh game: every one pending, numbered from 1, none twice.
void expectAFreshGame(const SaveGame& game) {
    EXPECT_TRUE(game.holdsTheMasterRows())
        << game.rows("ObjectDataSource") << " objects, " << game.rows("ProgressDataSource") << " steps";
    EXPECT_EQ(sqlOn(game.db(), "SELECT count(*) FROM ProgressDataSource WHERE isclear = 9"),
              std::to_string(masterRows("PROGRESS")));
    EXPECT_EQ(sqlOn(game.db(), "SELECT max(id) FROM ProgressDataSource"), std::to_string(masterRows("PROGRESS")));
    EXPECT_EQ(game.stat("item_cork"), "NOT_AVAILABLE");
}

TEST(SaveFaults, AFailureAtOpenShowsTheScreenAndTryAgainStartsTheGame) {
    SaveGame game;
    testing_support::FaultyVfs vfs;
    vfs.fail(Op::Open, SQLITE_CANTOPEN, EACCES);
    game.launch();
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_NE(game.errorWords().find("The save folder cannot be written"), std::string::npos) << game.errorWords();
    EXPECT_GT(vfs.failed(Op::Open), 0);

    vfs.heal();
    EXPECT_EQ(game.play("tap SaveRetryBtn\nexpect scene TitleScene"), "");
    game.quit();
    expectAFreshGame(game);
}

TEST(SaveFaults, AFailedTableCheckDropsNothing) {
    SaveGame game;
    game.makeGameUnderWay();
    const std::string before = fileBytes(game.db());
    testing_support::FaultyVfs vfs;
    vfs.fail(Op::Read, SQLITE_IOERR_READ, EIO);
    game.launch();
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_NE(game.errorWords().find("The save game cannot be read"), std::string::npos) << game.errorWords();
    EXPECT_FALSE(game.logged("ObjectDataSource Table 作成")) << "a failed check is not a missing table";
    EXPECT_EQ(fileBytes(game.db()), before);

    vfs.heal();
    EXPECT_EQ(game.play("tap SaveRetryBtn\nexpect scene TitleScene"), "");
    game.quit();
    EXPECT_TRUE(game.holdsTheMasterRows());
    EXPECT_EQ(game.stat("item_cork"), "AVAILABLE");
}

// The first-launch set-up fails and is tried again: the import handlers are there once, so
// the later attempt seeds each table exactly once.
TEST(SaveFaults, ASeedThatFailsAtFirstAndThenWorksHoldsExactlyTheMasterRows) {
    SaveGame game;
    testing_support::FaultyVfs vfs;
    vfs.fail(Op::Write, SQLITE_IOERR_WRITE, EIO);
    game.launch();
    ASSERT_TRUE(until(game, "the save game: attempt 1 of"));
    EXPECT_GT(vfs.failed(Op::Write), 0);
    vfs.heal();
    ASSERT_EQ(game.boot(), Outcome::Title);
    EXPECT_EQ(game.countLogged("SyokaiSave"), 1);
    game.quit();
    expectAFreshGame(game);
}

TEST(SaveFaults, ASeedLockedOutAtFirstHoldsExactlyTheMasterRowsOnceFree) {
    SaveGame game;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(game.db().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode=WAL; BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    game.launch();
    ASSERT_TRUE(until(game, "the save game: attempt 1 of"));
    EXPECT_TRUE(game.logged("The save game is in use by another program"));
    sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(game.boot(), Outcome::Title);
    game.quit();
    expectAFreshGame(game);
}

TEST(SaveFaults, ANewGameKeepsTheUnreadableSaveAsideAndSeeds) {
    SaveGame game;
    game.makeGameUnderWay();
    std::filesystem::remove(game.db().string() + "-wal");
    std::filesystem::remove(game.db().string() + "-shm");
    const std::string broken = fileBytes(game.db()).substr(0, 8192);
    save_test::writeBytes(game.db(), broken);
    game.launch();
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_EQ(game.play("tap SaveNewGameBtn\nexpect scene TitleScene\nexpect pref CREATETABLE YES"), "");
    game.quit();
    expectAFreshGame(game);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(game.dir())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("villa.db.broken-", 0) != 0) continue;
        ++aside;
        EXPECT_EQ(fileBytes(e.path()), broken) << "the old save is kept byte for byte";
    }
    EXPECT_EQ(aside, 1);
}

TEST(SaveFaults, ANewGameOnAFullDiskSaysSoAgainAndTryAgainWorksOnceThereIsRoom) {
    SaveGame game;
    testing_support::FaultyVfs vfs;
    vfs.fail(Op::Write, SQLITE_FULL, ENOSPC);
    game.launch();
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_NE(game.errorWords().find("The disk is full"), std::string::npos) << game.errorWords();
    EXPECT_EQ(game.play("tap SaveNewGameBtn"), "");
    ASSERT_EQ(game.boot(), Outcome::ErrorScreen);
    EXPECT_NE(game.errorWords().find("The disk is full"), std::string::npos) << game.errorWords();

    vfs.heal();
    EXPECT_EQ(game.play("tap SaveRetryBtn\nexpect scene TitleScene"), "");
    game.quit();
    expectAFreshGame(game);
}

// The disk fills while the cork is being taken: the tap's transaction is rolled back, so the
// room and the item box go back to what the save holds, and the player is told. With room
// again, the same tap takes the cork for good.
TEST(SaveFaults, AStepWhoseCommitFailsIsNotShownAsDone) {
    SaveGame game;
    // A connection keeps the file layer it was opened with: this one is there from the start.
    testing_support::FaultyVfs vfs;
    game.launch();
    ASSERT_EQ(game.play("expect scene TitleScene\ntap StartBtn\nexpect scene Game\nwait 2\ntap ChapterWindow\n"
                        "expect inactive ChapterWindow\ntap a_table\nexpect active UpWindow/Show/w_a_table"),
              "");
    vfs.fail(Op::Write, SQLITE_FULL, ENOSPC);
    EXPECT_EQ(game.play("tap item_cork\nexpect log この操作は保存できませんでした\nexpect scene Game\nwait 2"), "");
    EXPECT_GT(vfs.failed(Op::Write), 0);
    EXPECT_EQ(game.stat("item_cork"), "NOT_AVAILABLE");
    EXPECT_EQ(game.play("expect no-item item_cork\nexpect stat item_cork NOT_AVAILABLE"), "");

    vfs.heal();
    EXPECT_EQ(game.play("tap ChapterWindow\nexpect inactive ChapterWindow\ntap a_table\ntap item_cork\n"
                        "expect item item_cork\nexpect stat item_cork AVAILABLE"),
              "");
    game.quit();
    EXPECT_EQ(game.stat("item_cork"), "AVAILABLE");
    EXPECT_TRUE(game.holdsTheMasterRows());
}

}  // namespace
