/*
 * Checks HttpCsvLoader::ViewCSV, which turns a downloaded text into rows of the table named by its
 * second argument and then raises that table's event. The fixture gives each test a new database
 * in a temporary folder and notes the raised events in order. The tests read the rows back through
 * the same connection, so they see what SQLite really stored. They also cover failure, where a
 * text is imported whole or not at all, and imports that run inside a transaction of the caller.
 */
#include "data/http_csv_loader.h"

#include <gtest/gtest.h>

#include "data/records.h"
#include "data_test_support.h"
#include "platform/sqlite_database.h"

namespace {

using data_test::LogCapture;
using data_test::TempDir;

// Receives a single text column from any query that names its result "label", such as the typeof()
// queries below.
struct Text {
    static const std::vector<RecordField<Text>>& Fields() {
        static const std::vector<RecordField<Text>> fields = {{"label", &Text::label}};
        return fields;
    }
    std::string label;
};

class ImporterTest : public ::testing::Test {
protected:
    // The three tables are created here because ViewCSV does not create them: with a table
    // dropped, it fails. The loader is made without a world or a game object, since the import
    // needs just the connection in dbManager.
    void SetUp() override {
        db = OpenGameDatabase(dir.path());
        db->CreateTable<ObjectDataSource>();
        db->CreateTable<ProgressDataSource>();
        db->CreateTable<SaveDataSource>();
        loader = std::make_shared<HttpCsvLoader>();
        loader->dbManager = db;
        // Each event leaves its own word in raised, so one comparison checks which events came,
        // how often and in what order.
        loader->ObjectCompleteInsertHandler.add("test", [this] { raised.push_back("object"); });
        loader->ProgressCompleteInsertHandler.add("test", [this] { raised.push_back("progress"); });
        loader->CompleteInsertHandler.add("test", [this] { raised.push_back("save"); });
    }

    std::vector<ObjectDataSource> objects() { return db->Query<ObjectDataSource>("SELECT * FROM ObjectDataSource"); }

    // Declared first and so destroyed last: the loader and db let go of the connection before the
    // folder is deleted.
    TempDir dir;
    std::shared_ptr<SqliteDatabase> db;
    std::shared_ptr<HttpCsvLoader> loader;
    std::vector<std::string> raised;
};

// The importer skips the first line whatever it says; other tests pass just "h" or "header".
const std::string kHeader = "name_jp,name,stat,section_data,action_data,trigger_data";

struct ObjectCase {
    const char* what;
    std::string text;
    std::vector<std::array<std::string, 6>> rows;  // name_jp, name, stat, section, action, trigger
};

TEST_F(ImporterTest, ObjectTextsBecomeRowsInLineOrder) {
    // The quoting differs from that of CSVReader::ParseCSV. Commas split first, even inside
    // quotes, and then the quotes around a cell are dropped. The cell "x,y" therefore leaves x in
    // the sixth column, and its second half becomes a seventh field, which is ignored. A cell of
    // exactly two quotes is the exception and stays as it is.
    const ObjectCase cases[] = {
        {"plain LF",
         kHeader + "\nドア,a_door,NOT_OPEN,A,Win,x\n鍵,item_key,NOT_AVAILABLE,B,Get,y",
         {{"ドア", "a_door", "NOT_OPEN", "A", "Win", "x"}, {"鍵", "item_key", "NOT_AVAILABLE", "B", "Get", "y"}}},
        {"CRLF with a final line end",
         kHeader + "\r\nj,a,S,A,Win,t\r\nk,b,S,A,Win,u\r\n",
         {{"j", "a", "S", "A", "Win", "t"}, {"k", "b", "S", "A", "Win", "u"}}},
        {"CR alone",
         kHeader + "\rj,a,S,A,Win,t\rk,b,S,A,Win,u\r",
         {{"j", "a", "S", "A", "Win", "t"}, {"k", "b", "S", "A", "Win", "u"}}},
        {"mixed line ends",
         kHeader + "\nj,a,S,A,Win,t\r\nk,b,S,A,Win,u\rl,c,S,A,Win,v",
         {{"j", "a", "S", "A", "Win", "t"}, {"k", "b", "S", "A", "Win", "u"}, {"l", "c", "S", "A", "Win", "v"}}},
        {"quoted fields lose their quotes",
         kHeader + "\n\"j\",\"a\",\"S\",A,Win,\"\"\"t\"\"\"",
         {{"j", "a", "S", "A", "Win", "t"}}},
        {"a cell of two quotes stays", kHeader + "\nj,a,S,A,Win,\"\"", {{"j", "a", "S", "A", "Win", "\"\""}}},
        {"inner doubled quotes stay doubled",
         kHeader + "\nj,a,S,A,Win,\"say \"\"hi\"\"@ bye\"",
         {{"j", "a", "S", "A", "Win", "say \"\"hi\"\"@ bye"}}},
        {"a quote-only cell becomes empty", kHeader + "\nj,a,S,A,Win,\"\"\"", {{"j", "a", "S", "A", "Win", ""}}},
        {"fields beyond the table are ignored",
         kHeader + "\nj,a,S,A,Win,t,extra,more",
         {{"j", "a", "S", "A", "Win", "t"}}},
        {"no quote handling: commas always split",
         kHeader + "\nj,a,S,A,Win,\"x,y\"",
         {{"j", "a", "S", "A", "Win", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so rows and events of the case before must go first.
        db->Execute("DELETE FROM ObjectDataSource");
        raised.clear();
        EXPECT_TRUE(loader->ViewCSV(c.text, "ObjectDataSource"));
        auto rows = objects();
        // Fatal on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& e = c.rows[i];
            EXPECT_EQ(rows[i].name_jp, e[0]);
            EXPECT_EQ(rows[i].name, e[1]);
            EXPECT_EQ(rows[i].stat, e[2]);
            EXPECT_EQ(rows[i].section_data, e[3]);
            EXPECT_EQ(rows[i].action_data, e[4]);
            EXPECT_EQ(rows[i].trigger_data, e[5]);
        }
        EXPECT_EQ(raised, std::vector<std::string>{"object"});
    }
}

// The header takes no number: the text's second line gets id 1 and its sixth line id 5.
TEST_F(ImporterTest, IdsNumberTheDataRowsFromOne) {
    std::string text = kHeader;
    for (int i = 0; i < 5; ++i) text += "\nj,obj" + std::to_string(i) + ",S,A,Win,t";
    ASSERT_TRUE(loader->ViewCSV(text, "ObjectDataSource"));
    auto rows = objects();
    ASSERT_EQ(rows.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rows[i].id, i + 1);
        EXPECT_EQ(rows[i].name, "obj" + std::to_string(i));
    }
}

TEST_F(ImporterTest, HeaderOnlyOrEmptyTextsInsertNothingAndStillComplete) {
    // A text without data rows counts as a success and still raises the event, so whatever waits
    // for the import can go on.
    for (const std::string& text : {kHeader, kHeader + "\n", std::string()}) {
        raised.clear();
        EXPECT_TRUE(loader->ViewCSV(text, "ObjectDataSource"));
        EXPECT_TRUE(objects().empty());
        EXPECT_EQ(raised, std::vector<std::string>{"object"});
    }
}

TEST_F(ImporterTest, ProgressAndSaveTextsStoreIntegersInIntegerColumns) {
    // The 9s fill columns whose neighbours are checked, so a value taken from the wrong column
    // shows up. The quoted "5" must lose its quotes to be stored as a number.
    ASSERT_TRUE(
        loader->ViewCSV("object_name,clear_stat,is_hint,isclear,hint_no\nitem_key,AVAILABLE,9,9,4\n"
                        "a_door,\"OPEN\",9,1,\"5\"",
                        "ProgressDataSource"));
    auto steps = db->Query<ProgressDataSource>("SELECT * FROM ProgressDataSource");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].object_name, "item_key");
    EXPECT_EQ(steps[0].is_hint, 9);
    EXPECT_EQ(steps[0].hint_no, 4);
    EXPECT_EQ(steps[1].clear_stat, "OPEN");
    EXPECT_EQ(steps[1].isclear, 1);
    EXPECT_EQ(steps[1].hint_no, 5);
    // Reading into an int member could hide a number stored as text; typeof() tells what the row
    // really holds.
    auto types = db->Query<Text>("SELECT typeof(hint_no) AS label FROM ProgressDataSource");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].label, "integer");
    EXPECT_EQ(types[1].label, "integer");

    // The ones stand in the 2nd, 5th, 8th and 12th fields, which are the four flags checked below.
    // A shift by one column would put a 9 or the 3 in their place.
    ASSERT_TRUE(loader->ViewCSV("header\n3,1,9,9,1,9,9,1,9,9,9,1", "SaveDataSource"));
    auto stages = db->Query<SaveDataSource>("SELECT * FROM SaveDataSource");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].stage, 3);
    EXPECT_EQ(stages[0].stageclear_flg, 1);
    EXPECT_EQ(stages[0].hint3_flg, 1);
    EXPECT_EQ(stages[0].shortstory_flg, 1);
    EXPECT_EQ(stages[0].minigame4_flg, 1);
    EXPECT_EQ(raised, (std::vector<std::string>{"progress", "save"}));
}

TEST_F(ImporterTest, AShortLineGetsNullsAndOneLogEntryNamingIt) {
    LogCapture log;
    // The second data line has three of the six fields, so the last three columns have no value.
    ASSERT_TRUE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t\nj,short,OPEN\nk,c,S,A,Win,u", "ObjectDataSource"));
    auto rows = objects();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].name, "short");
    EXPECT_EQ(rows[1].stat, "OPEN");
    // A std::string cannot tell NULL from an empty text, so SQLite is asked for the types. Two
    // NULL columns join to "nullnull".
    auto nulls = db->Query<Text>(
        "SELECT typeof(section_data) || typeof(trigger_data) AS label FROM ObjectDataSource "
        "WHERE name = 'short'");
    ASSERT_EQ(nulls.size(), 1u);
    EXPECT_EQ(nulls[0].label, "nullnull");
    EXPECT_EQ(log.count("HttpCsvLoader/ViewCSV"), 1u);
    EXPECT_EQ(log.count("3 行目"), 1u);
    EXPECT_TRUE(log.contains("j,short,OPEN"));
}

TEST_F(ImporterTest, LogsTheTextAndTheSourceName) {
    LogCapture log;
    const std::string text = kHeader + "\nj,a,S,A,Win,t";
    loader->ViewCSV(text, "ObjectDataSource");
    auto entries = log.entries();
    ASSERT_GE(entries.size(), 2u);
    // The tests of the boot states search the log for the start of this entry to tell whether the
    // master data was written again, so its wording matters beyond this test.
    EXPECT_EQ(entries[0], "ViewCSV === " + text);
    EXPECT_EQ(entries[1], "sourcename === ObjectDataSource");
}

TEST_F(ImporterTest, EachTableRaisesOnlyItsOwnEvent) {
    loader->ViewCSV("h\nobj,OPEN,9,9,1", "ProgressDataSource");
    EXPECT_EQ(raised, std::vector<std::string>{"progress"});
    raised.clear();
    loader->ViewCSV("h\n1,9,9,9,9,9,9,9,9,9,9,9", "SaveDataSource");
    EXPECT_EQ(raised, std::vector<std::string>{"save"});
}

TEST_F(ImporterTest, AnUnknownSourceInsertsAndRaisesNothing) {
    LogCapture log;
    // SQLite ignores case in table names, so this refusal comes from the loader, which wants the
    // exact name. "DataSource" shows that a common ending is not enough either.
    EXPECT_FALSE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "objectdatasource"));
    EXPECT_FALSE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "DataSource"));
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(log.contains("objectdatasource"));
}

TEST_F(ImporterTest, HandlersRunInSubscriptionOrderAndMayRemoveThemselves) {
    std::vector<std::string> calls;
    // Removes itself while the event is being raised. The handler after it must still run in that
    // same round, and "once" must be absent from the second.
    loader->ObjectCompleteInsertHandler.add("once", [&] {
        calls.push_back("once");
        loader->ObjectCompleteInsertHandler.remove("once");
    });
    loader->ObjectCompleteInsertHandler.add("always", [&] { calls.push_back("always"); });
    // A header alone is enough to raise the event without adding rows.
    loader->ViewCSV(kHeader, "ObjectDataSource");
    loader->ViewCSV(kHeader, "ObjectDataSource");
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "always", "always"}));
    // The fixture's handler came first each time.
    EXPECT_EQ(raised, (std::vector<std::string>{"object", "object"}));
}

TEST_F(ImporterTest, AHandlerCanStartTheNextImport) {
    // The second import runs inside the first one's event. The fixture's handler was added earlier
    // and so notes "object" before this one causes "progress".
    loader->ObjectCompleteInsertHandler.add("chain", [&] {
        loader->ObjectCompleteInsertHandler.remove("chain");
        loader->ViewCSV("h\na_door,OPEN,9,9,1", "ProgressDataSource");
    });
    ASSERT_TRUE(loader->ViewCSV(kHeader + "\nj,a_door,NOT_OPEN,A,Win,t", "ObjectDataSource"));
    EXPECT_EQ(raised, (std::vector<std::string>{"object", "progress"}));
    EXPECT_EQ(db->Query<ProgressDataSource>("SELECT * FROM ProgressDataSource").size(), 1u);
}

TEST_F(ImporterTest, AFailingInsertRollsBackTheWholeText) {
    // The replacement has the same columns, but name must be unique. The third data line repeats
    // the name a and fails after two inserts that worked.
    db->DropTable<ObjectDataSource>();
    db->Execute(
        "CREATE TABLE ObjectDataSource (id INTEGER PRIMARY KEY, name_jp TEXT, name TEXT UNIQUE, stat TEXT, "
        "section_data TEXT, action_data TEXT, trigger_data TEXT)");
    LogCapture log;
    EXPECT_FALSE(
        loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t\nj,b,S,A,Win,t\nj,a,S,A,Win,t\nj,c,S,A,Win,t", "ObjectDataSource"));
    // The rows a and b, already inserted, are gone too; c was never tried.
    EXPECT_TRUE(objects().empty());
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(log.contains("UNIQUE constraint failed"));
    // The import stops at the failing line instead of trying every later one.
    EXPECT_EQ(log.count("SqliteDatabase/Execute"), 1u);

    // The same loader imports a clean text afterwards.
    EXPECT_TRUE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "ObjectDataSource"));
    // A single row also proves that the failed import left no open transaction or leftover row a
    // behind, as either would get in the way here.
    EXPECT_EQ(objects().size(), 1u);
}

TEST_F(ImporterTest, AMissingTableIsLoggedAndRaisesNothing) {
    db->DropTable<ProgressDataSource>();
    LogCapture log;
    // The failure comes back as false with SQLite's own message in the log, and the progress event
    // stays silent.
    EXPECT_FALSE(loader->ViewCSV("h\na,OPEN,9,9,1", "ProgressDataSource"));
    EXPECT_TRUE(log.contains("no such table: ProgressDataSource"));
    EXPECT_TRUE(raised.empty());
}

TEST_F(ImporterTest, ImportsJoinATransactionTheCallerHasOpen) {
    {
        // The import must not commit on its own here: its row is visible inside the transaction,
        // and the caller's rollback still removes it.
        SqliteTransaction outer(*db);
        ASSERT_TRUE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "ObjectDataSource"));
        EXPECT_EQ(objects().size(), 1u);
        outer.Rollback();
    }
    EXPECT_TRUE(objects().empty());

    SqliteTransaction outer(*db);
    ASSERT_TRUE(loader->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "ObjectDataSource"));
    // Dropping a table is part of the transaction in SQLite, and here it makes the second import
    // fail after the first has succeeded.
    db->DropTable<ProgressDataSource>();
    EXPECT_FALSE(loader->ViewCSV("h\na,OPEN,9,9,1", "ProgressDataSource"));
    // The failed second import spoils the whole seeding.
    EXPECT_FALSE(outer.Commit());
    // The object row went in without an error, yet it is gone as well: seeding several tables
    // under one transaction gives all of them or none.
    EXPECT_TRUE(objects().empty());
}

TEST_F(ImporterTest, WithoutAConnectionNothingHappens) {
    // This loader never gets a dbManager. The import has to return false and log the reason before
    // it touches the connection.
    auto bare = std::make_shared<HttpCsvLoader>();
    bool called = false;
    bare->ObjectCompleteInsertHandler.add("t", [&] { called = true; });
    LogCapture log;
    EXPECT_FALSE(bare->ViewCSV(kHeader + "\nj,a,S,A,Win,t", "ObjectDataSource"));
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.contains("データベースに接続していません"));
}

}  // namespace
