#include "platform/sqlite_database.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/records.h"
#include "data_test_support.h"

namespace {

using data_test::LogCapture;
using data_test::TempDir;

// A record with non-zero defaults, so that a field left alone is told apart from one set to 0.
struct Probe {
    static constexpr std::string_view TableName = "Probe";
    static const std::vector<RecordField<Probe>>& Fields() {
        static const std::vector<RecordField<Probe>> fields = {
            {"id", &Probe::id}, {"number", &Probe::number}, {"label", &Probe::label}};
        return fields;
    }
    int id = -1;
    int number = 42;
    std::string label = "default";
};

struct TableColumn {
    static const std::vector<RecordField<TableColumn>>& Fields() {
        static const std::vector<RecordField<TableColumn>> fields = {
            {"name", &TableColumn::name}, {"type", &TableColumn::type}, {"pk", &TableColumn::pk}};
        return fields;
    }
    std::string name;
    std::string type;
    int pk = 0;
};

struct Text {
    static const std::vector<RecordField<Text>>& Fields() {
        static const std::vector<RecordField<Text>> fields = {{"label", &Text::label}};
        return fields;
    }
    std::string label;
};

class SqliteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenGameDatabase(dir.path());
        ASSERT_TRUE(db->IsOpen());
        db->CreateTable<Probe>();
    }

    size_t probeCount() { return db->Query<Probe>("SELECT id FROM Probe").size(); }

    TempDir dir;
    std::shared_ptr<SqliteDatabase> db;
};

TEST_F(SqliteDatabaseTest, OpensTheSaveFileInWalMode) {
    EXPECT_EQ(db->Path(), dir.path() / kDatabaseFileName);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / kDatabaseFileName));
    auto mode = db->Query<Text>("SELECT journal_mode AS label FROM pragma_journal_mode");
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0].label, "wal");
}

TEST_F(SqliteDatabaseTest, CreatesTheTableFromTheRecordInFieldOrder) {
    db->CreateTable<ObjectDataSource>();
    db->CreateTable<ProgressDataSource>();
    auto columns = db->Query<TableColumn>("SELECT name, type, pk FROM pragma_table_info('ProgressDataSource')");
    ASSERT_EQ(columns.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> expected = {{"id", "INTEGER"},      {"object_name", "TEXT"},
                                                                       {"clear_stat", "TEXT"}, {"is_hint", "INTEGER"},
                                                                       {"isclear", "INTEGER"}, {"hint_no", "INTEGER"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(columns[i].name, expected[i].first);
        EXPECT_EQ(columns[i].type, expected[i].second);
        EXPECT_EQ(columns[i].pk, i == 0 ? 1 : 0);
    }
    auto objectColumns = db->Query<TableColumn>("SELECT name, type, pk FROM pragma_table_info('ObjectDataSource')");
    ASSERT_EQ(objectColumns.size(), 7u);
    EXPECT_EQ(objectColumns[1].name, "name_jp");
    EXPECT_EQ(objectColumns[6].name, "trigger_data");

    auto schema = db->Query<Text>("SELECT sql AS label FROM sqlite_master WHERE name = 'ProgressDataSource'");
    ASSERT_EQ(schema.size(), 1u);
    EXPECT_EQ(schema[0].label.find("AUTOINCREMENT"), std::string::npos);
}

TEST_F(SqliteDatabaseTest, RowsGetIdsInInsertOrder) {
    for (const char* label : {"first", "second", "third"}) db->Execute("INSERT INTO Probe (label) VALUES (?)", label);
    auto rows = db->Query<Probe>("SELECT * FROM Probe ORDER BY label");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "first");
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[1].label, "second");
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_EQ(rows[2].id, 3);
}

TEST_F(SqliteDatabaseTest, FillsFieldsByColumnNameAndKeepsDefaultsForTheRest) {
    db->Execute("INSERT INTO Probe (number, label) VALUES (?, ?)", 7, "seven");
    db->Execute("INSERT INTO Probe (number, label) VALUES (?, ?)", nullptr, nullptr);

    // Columns in another order than the fields; `number` not selected at all.
    auto reordered = db->Query<Probe>("SELECT label, id FROM Probe WHERE id = 1");
    ASSERT_EQ(reordered.size(), 1u);
    EXPECT_EQ(reordered[0].id, 1);
    EXPECT_EQ(reordered[0].label, "seven");
    EXPECT_EQ(reordered[0].number, 42);

    // An alias names the field; a column without a field is ignored.
    auto aliased = db->Query<Probe>("SELECT 'x' AS unknown, number * 2 AS number FROM Probe WHERE id = 1");
    ASSERT_EQ(aliased.size(), 1u);
    EXPECT_EQ(aliased[0].number, 14);
    EXPECT_EQ(aliased[0].label, "default");
    EXPECT_EQ(aliased[0].id, -1);

    // NULL leaves the default in place.
    auto nulls = db->Query<Probe>("SELECT * FROM Probe WHERE id = 2");
    ASSERT_EQ(nulls.size(), 1u);
    EXPECT_EQ(nulls[0].number, 42);
    EXPECT_EQ(nulls[0].label, "default");
}

TEST_F(SqliteDatabaseTest, IntegerColumnsStoreDigitTextsAsIntegers) {
    db->Execute("INSERT INTO Probe (number) VALUES (?)", "9");
    auto stored = db->Query<Text>("SELECT typeof(number) AS label FROM Probe");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].label, "integer");
    EXPECT_EQ(db->Query<Probe>("SELECT number FROM Probe")[0].number, 9);
}

TEST_F(SqliteDatabaseTest, NamesAreBoundNotPasted) {
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "plain");
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "o'brien");
    EXPECT_TRUE(db->Query<Probe>("SELECT * FROM Probe WHERE label = ?", "x' OR '1'='1").empty());
    auto quoted = db->Query<Probe>("SELECT * FROM Probe WHERE label = ?", std::string("o'brien"));
    ASSERT_EQ(quoted.size(), 1u);
    EXPECT_EQ(quoted[0].id, 2);
    // Japanese text travels unchanged.
    db->Execute("UPDATE Probe SET label = ? WHERE id = ?", "赤い鍵", 1);
    EXPECT_EQ(db->Query<Probe>("SELECT label FROM Probe WHERE id = 1")[0].label, "赤い鍵");
}

TEST_F(SqliteDatabaseTest, AFailingStatementIsLoggedAndSkipped) {
    LogCapture log;
    EXPECT_TRUE(db->Query<Probe>("SELECT * FROM Missing").empty());
    EXPECT_TRUE(log.contains("no such table: Missing"));
    EXPECT_TRUE(log.contains("SELECT * FROM Missing"));

    db->Execute("INSERT INTO Missing (label) VALUES (?)", "x");
    db->Execute("INSERT INTO Probe (nope) VALUES (?)", 1);
    EXPECT_TRUE(log.contains("has no column named nope"));
    // More parameters than the statement takes.
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "a", "b");
    EXPECT_EQ(log.count("SqliteDatabase/Execute"), 3u);
    EXPECT_EQ(probeCount(), 0u);

    // The connection goes on working.
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "after");
    EXPECT_EQ(probeCount(), 1u);
}

TEST_F(SqliteDatabaseTest, ADoubleQuotedWordIsANameNeverAString) {
    LogCapture log;
    db->Execute("INSERT INTO Probe (label) VALUES (\"text\")");
    EXPECT_TRUE(log.contains("no such column: text"));
    EXPECT_EQ(probeCount(), 0u);
    db->Execute("INSERT INTO Probe (\"label\") VALUES ('text')");
    EXPECT_EQ(db->Query<Probe>("SELECT label FROM Probe").at(0).label, "text");
}

TEST_F(SqliteDatabaseTest, DropTableRemovesTheTableAndToleratesItsAbsence) {
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "x");
    LogCapture log;
    db->DropTable<Probe>();
    db->DropTable<Probe>();
    EXPECT_TRUE(log.entries().empty());
    db->CreateTable<Probe>();
    EXPECT_EQ(probeCount(), 0u);
}

TEST_F(SqliteDatabaseTest, DataSurvivesReopening) {
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "saved");
    db.reset();
    auto again = OpenGameDatabase(dir.path());
    auto rows = again->Query<Probe>("SELECT * FROM Probe");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "saved");
}

TEST_F(SqliteDatabaseTest, AFileThatCannotBeOpenedFailsSoftly) {
    std::ofstream(dir.path() / "blocker") << "not a folder";
    LogCapture log;
    SqliteDatabase broken(dir.path() / "blocker" / kDatabaseFileName);
    EXPECT_FALSE(broken.IsOpen());
    EXPECT_TRUE(log.contains("SqliteDatabase/Open"));
    EXPECT_TRUE(broken.Query<Probe>("SELECT 1 AS number").empty());
    broken.Execute("CREATE TABLE x (id INTEGER)");
    SqliteTransaction tx(broken);
    EXPECT_FALSE(tx.Commit());
}

TEST(SqliteDatabaseWithoutFolder, StaysClosedInsteadOfWritingElsewhere) {
    LogCapture log;
    auto db = OpenGameDatabase({});
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->IsOpen());
    EXPECT_TRUE(log.contains("SqliteDatabase/Open"));
    EXPECT_FALSE(std::filesystem::exists(kDatabaseFileName));
}

// ---------------------------------------------------------------- transactions

TEST_F(SqliteDatabaseTest, CommitKeepsTheWork) {
    {
        SqliteTransaction tx(*db);
        db->Execute("INSERT INTO Probe (label) VALUES (?)", "a");
        db->Execute("INSERT INTO Probe (label) VALUES (?)", "b");
        EXPECT_FALSE(tx.Failed());
        EXPECT_TRUE(tx.Commit());
    }
    EXPECT_EQ(probeCount(), 2u);
}

TEST_F(SqliteDatabaseTest, AScopeLeftWithoutCommitRollsBack) {
    {
        SqliteTransaction tx(*db);
        db->Execute("INSERT INTO Probe (label) VALUES (?)", "a");
    }
    EXPECT_EQ(probeCount(), 0u);
}

TEST_F(SqliteDatabaseTest, AFailedStatementRollsTheWholeTransactionBack) {
    LogCapture log;
    SqliteTransaction tx(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "a");
    db->Execute("INSERT INTO Missing (label) VALUES (?)", "b");
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "c");
    EXPECT_TRUE(tx.Failed());
    EXPECT_FALSE(tx.Commit());
    EXPECT_EQ(probeCount(), 0u);
    EXPECT_TRUE(log.contains("SqliteDatabase/Commit"));
    // A later transaction is not spoilt by the earlier failure.
    SqliteTransaction next(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "d");
    EXPECT_TRUE(next.Commit());
    EXPECT_EQ(probeCount(), 1u);
}

TEST_F(SqliteDatabaseTest, AFailureInsideAnInnerScopeSpoilsTheOuterOne) {
    LogCapture log;
    SqliteTransaction outer(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "outer");
    {
        SqliteTransaction inner(*db);
        db->Execute("INSERT INTO Missing (label) VALUES (?)", "x");
        EXPECT_FALSE(inner.Commit());
    }
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(probeCount(), 0u);
}

TEST_F(SqliteDatabaseTest, AnOuterRollbackUndoesACommittedInnerScope) {
    {
        SqliteTransaction outer(*db);
        {
            SqliteTransaction inner(*db);
            db->Execute("INSERT INTO Probe (label) VALUES (?)", "inner");
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(probeCount(), 1u);
        outer.Rollback();
    }
    EXPECT_EQ(probeCount(), 0u);
}

TEST_F(SqliteDatabaseTest, AnInnerRollbackKeepsTheOuterWork) {
    SqliteTransaction outer(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "outer");
    {
        SqliteTransaction inner(*db);
        db->Execute("INSERT INTO Probe (label) VALUES (?)", "inner");
        inner.Rollback();
    }
    EXPECT_TRUE(outer.Commit());
    auto rows = db->Query<Probe>("SELECT label FROM Probe");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "outer");
}

TEST_F(SqliteDatabaseTest, UncommittedWorkIsInvisibleToAnotherConnection) {
    auto other = OpenGameDatabase(dir.path());
    SqliteTransaction tx(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "pending");
    EXPECT_TRUE(other->Query<Probe>("SELECT * FROM Probe").empty());
    EXPECT_TRUE(tx.Commit());
    EXPECT_EQ(other->Query<Probe>("SELECT * FROM Probe").size(), 1u);
}

TEST_F(SqliteDatabaseTest, StatementsAfterSqliteAbandonedTheTransactionAreRefused) {
    LogCapture log;
    SqliteTransaction tx(*db);
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "a");
    // What SQLite does on its own after a full disk or an I/O error.
    db->Execute("ROLLBACK");
    db->Execute("INSERT INTO Probe (label) VALUES (?)", "b");
    EXPECT_TRUE(log.contains("トランザクションが中断されています"));
    EXPECT_FALSE(tx.Commit());
    EXPECT_EQ(probeCount(), 0u);
}

}  // namespace

namespace {

// A statement prepared once runs with each run's own parameters; a run that fails says what
// went wrong, counts for the transaction, and the next run still works.
TEST_F(SqliteDatabaseTest, APreparedStatementRunsAgainWithNewParameters) {
    db->Execute("CREATE UNIQUE INDEX ProbeLabel ON Probe (label)");
    LogCapture log;
    SqlitePrepared insert(*db, "INSERT INTO Probe (number, label) VALUES (?, ?)");
    insert.Execute({1LL, std::string("one")});
    insert.Execute({2LL});                      // fewer parameters: the label is NULL, not the last run's
    insert.Execute({3LL, std::string("one")});  // breaks the unique label
    insert.Execute({4LL, std::string("four")});
    auto rows = db->Query<Probe>("SELECT number, label FROM Probe ORDER BY number");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].label, "one");
    EXPECT_EQ(rows[1].number, 2);
    EXPECT_EQ(rows[1].label, "default") << "a NULL column keeps the record's default";
    EXPECT_EQ(rows[2].number, 4);
    EXPECT_EQ(log.count("UNIQUE constraint failed"), 1u);
    EXPECT_EQ(db->LastFailure().code & 0xff, 19);  // SQLITE_CONSTRAINT
}

TEST_F(SqliteDatabaseTest, APreparedStatementInAFailedTransactionKeepsNothing) {
    {
        SqliteTransaction tx(*db);
        SqlitePrepared insert(*db, "INSERT INTO Probe (number) VALUES (?)");
        insert.Execute({1LL});
        insert.Execute({std::string("not a number"), 5LL});  // a parameter too many
        insert.Execute({3LL});
        EXPECT_FALSE(tx.Commit());
    }
    EXPECT_EQ(probeCount(), 0u);
}

// The connection keeps the statements that ran, by their text: one run again must start from
// its own parameters alone, follow the tables as they are now, and never stand in the way of
// a change to them or of a second statement of the same text in use at the same time.
TEST_F(SqliteDatabaseTest, AStatementRunAgainHasOnlyItsOwnParametersAndTheTablesOfNow) {
    const std::string insert = "INSERT INTO Probe (number, label) VALUES (?, ?)";
    const std::string select = "SELECT number, label FROM Probe WHERE number = ?";
    db->Execute(insert, SqlParams{1LL, std::string("one")});
    db->Execute(insert, SqlParams{2LL});  // the label is NULL, not the last run's
    {
        SqlitePrepared held(*db, insert);  // the same text, in use while others run
        held.Execute({3LL, std::string("three")});
        db->Execute(insert, SqlParams{4LL, std::string("four")});
        held.Execute({5LL, std::string("five")});
    }
    db->Execute(insert, SqlParams{6LL, std::string("six")});
    for (const auto& [number, label] : std::vector<std::pair<long long, std::string>>{
             {1, "one"}, {2, "default"}, {3, "three"}, {4, "four"}, {5, "five"}, {6, "six"}}) {
        auto rows = db->Query<Probe>(select, SqlParams{number});
        ASSERT_EQ(rows.size(), 1u) << number;
        EXPECT_EQ(rows[0].label, label) << number;
    }

    LogCapture log;
    db->DropTable<Probe>();
    EXPECT_EQ(db->FailureCount(), 0u) << "a kept statement does not lock the table";
    EXPECT_TRUE(db->Query<Probe>(select, SqlParams{1LL}).empty());
    EXPECT_TRUE(log.contains("no such table: Probe"));
    db->CreateTable<Probe>();
    db->Execute(insert, SqlParams{1LL, std::string("again")});
    auto rows = db->Query<Probe>(select, SqlParams{1LL});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, "again");
}

TEST(SqliteDatabaseOnAMissingTable, APreparedStatementFailsEveryRunAndSaysSo) {
    TempDir dir;
    auto db = OpenGameDatabase(dir.path());
    LogCapture log;
    SqlitePrepared insert(*db, "INSERT INTO Missing (label) VALUES (?)");
    insert.Execute({std::string("a")});
    insert.Execute({std::string("b")});
    EXPECT_EQ(log.count("no such table: Missing"), 3u) << "once prepared, then once a run";
    EXPECT_EQ(db->FailureCount(), 3u);
}

}  // namespace
