/*
 * Runs QueryManager against a real SQLite database in a temporary folder and checks what it reads,
 * writes, logs and reports for objects, progress steps and per-stage flags. The base fixture
 * creates the object and progress tables, hands its connection to the manager and collects
 * milestone events through a hook; a derived fixture adds the stage table. Tests insert rows with
 * the fixture's helpers, call the manager, then read back through the manager or fetch a step
 * directly by id. In the flag columns 1 stands for done, cleared or unlocked and 9 for not yet,
 * while 0 is what a stage without a row reads.
 */
#include "data/query_manager.h"

#include <gtest/gtest.h>

#include "data/milestone.h"
#include "data/records.h"
#include "data_test_support.h"
#include "platform/sqlite_database.h"

namespace {

using data_test::LogCapture;
using data_test::TempDir;

// The manager is created on its own here, not attached to a world object, so SetUp has to give it
// a connection before a test uses it.
class QueryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = OpenGameDatabase(dir.path());
        db->CreateTable<ObjectDataSource>();
        db->CreateTable<ProgressDataSource>();
        qm = std::make_shared<QueryManager>();
        qm->dbManager = db;
        // SetMilestoneHook returns the hook it replaces, which is kept so that TearDown can put it
        // back.
        previousHook = SetMilestoneHook([this](const std::string& e) { milestones.push_back(e); });
    }
    // The installed lambda captures this fixture, so it must be taken off before the fixture is
    // destroyed; a later milestone would otherwise push into a dead vector.
    void TearDown() override { SetMilestoneHook(previousHook); }

    // Leaves the id to the database. Rows are numbered from 1 in the order of the calls, and tests
    // rely on those numbers.
    void addObject(const std::string& name, const std::string& stat, const std::string& section = "A",
                   const std::string& action = "Win", const std::string& trigger = "") {
        db->Execute(
            "INSERT INTO ObjectDataSource (name_jp, name, stat, section_data, action_data, trigger_data) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            "名前", name, stat, section, action, trigger);
    }
    // The defaults describe a pending step with a locked hint. Mind the order: the parameters run
    // isclear, hintNo, isHint, while the columns below run is_hint, isclear, hint_no, so the bound
    // values are deliberately not in parameter order.
    void addStep(const std::string& object, const std::string& clearStat, int isclear = 9, int hintNo = 1,
                 int isHint = 9) {
        db->Execute(
            "INSERT INTO ProgressDataSource (object_name, clear_stat, is_hint, isclear, hint_no) "
            "VALUES (?, ?, ?, ?, ?)",
            object, clearStat, isHint, isclear, hintNo);
    }
    // Reads the row past the manager, so a test sees what is stored. An unknown id gives a
    // default-constructed row instead of calling front() on an empty vector.
    ProgressDataSource step(int id) {
        auto rows = db->Query<ProgressDataSource>("SELECT * FROM ProgressDataSource WHERE id = ?", id);
        return rows.empty() ? ProgressDataSource{} : rows.front();
    }

    // Declared first so that it is destroyed last: members go in reverse order, and both qm and db
    // let go of the connection before the folder object goes.
    TempDir dir;
    std::shared_ptr<SqliteDatabase> db;
    std::shared_ptr<QueryManager> qm;
    std::vector<std::string> milestones;
    MilestoneHook previousHook;
};

// ---------------------------------------------------------------- object reads

TEST_F(QueryManagerTest, SectionAndActionQueriesRestoreCommasAndQuotes) {
    addObject("a_door", "NOT_OPEN", "A", "Win", "x");
    // The stored text writes a comma as @ and a quote as two quotes. Reading by section or action
    // undoes both, so this row must come back as: say "hi", then, leave.
    addObject("c_note", "NOT_OPEN", "C", "Get", R"(say ""hi""@ then@ leave)");
    addObject("c_box", "OPEN", "C", "Win", "");
    addObject("c_four", "OPEN", "C", "Win", R"("""")");

    auto c = qm->GetObjectWithSection("C");
    ASSERT_EQ(c.size(), 3u);
    // The C rows are the second to fourth inserted, so the first match has id 2.
    EXPECT_EQ(c[0].id, 2);
    EXPECT_EQ(c[0].name, "c_note");
    EXPECT_EQ(c[0].name_jp, "名前");
    EXPECT_EQ(c[0].stat, "NOT_OPEN");
    EXPECT_EQ(c[0].section_data, "C");
    EXPECT_EQ(c[0].action_data, "Get");
    EXPECT_EQ(c[0].trigger_data, "say \"hi\", then, leave");
    EXPECT_EQ(c[1].name, "c_box");
    // Four quotes are two doubled quotes.
    EXPECT_EQ(c[2].trigger_data, "\"\"");

    auto get = qm->GetObjectWithAction("Get");
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].trigger_data, "say \"hi\", then, leave");

    auto all = qm->GetObjectWithNone();
    ASSERT_EQ(all.size(), 4u);
    // The unfiltered read hands the text over exactly as stored, with @ and doubled quotes still
    // in place; a caller that shows it would have to decode it.
    EXPECT_EQ(all[1].trigger_data, R"(say ""hi""@ then@ leave)");
    EXPECT_EQ(all[3].trigger_data, R"("""")");

    EXPECT_TRUE(qm->GetObjectWithSection("Z").empty());
}

TEST_F(QueryManagerTest, GetObjectDataReadsTheStatOrNothing) {
    addObject("item_red_key", "NOT_AVAILABLE");
    addObject("o'quote", "OPEN");
    EXPECT_EQ(qm->GetObjectData("item_red_key"), "NOT_AVAILABLE");
    EXPECT_EQ(qm->GetObjectData("o'quote"), "OPEN");
    EXPECT_EQ(qm->GetObjectData("nothing_here"), "");
    // Pasted into the statement as it stands, this name would make the condition true for both
    // rows and return a stat. The empty answer shows it is compared as a plain name.
    EXPECT_EQ(qm->GetObjectData("x' OR '1'='1"), "");
}

TEST_F(QueryManagerTest, GetObjectDataAllMapsNamesToStats) {
    addObject("a", "OPEN");
    addObject("b", "NOT_OPEN");
    auto all = qm->GetObjectDataAll();
    EXPECT_EQ(all, (std::map<std::string, std::string>{{"a", "OPEN"}, {"b", "NOT_OPEN"}}));
}

// ---------------------------------------------------------------- the object-state write

TEST_F(QueryManagerTest, EachWriteMarksTheEarliestPendingStepThenOnlyTheStat) {
    // Steps of the two objects are interleaved so that an update by position or by object alone
    // would show. The pending steps of item_bottle are 3 and 7; step 5 lies between them but is
    // already done.
    addObject("item_bottle", "NOT_AVAILABLE");
    addObject("other", "NOT_OPEN");
    addStep("other", "OPEN");             // 1
    addStep("other", "OPEN");             // 2
    addStep("item_bottle", "AVAILABLE");  // 3
    addStep("other", "OPEN");             // 4
    addStep("item_bottle", "DONE", 1);    // 5, already done
    addStep("other", "OPEN");             // 6
    addStep("item_bottle", "USED");       // 7

    LogCapture log;
    // The word written does not have to match the step's clear_stat.
    qm->UpdObjectData("item_bottle", "whatever");
    EXPECT_EQ(qm->GetObjectData("item_bottle"), "whatever");
    EXPECT_EQ(step(3).isclear, 1);
    // One write clears one step: 3 is the lowest pending id, and 7 has to wait for the next write.
    EXPECT_EQ(step(7).isclear, 9);

    // Step 3 is done and 5 always was, so the earliest pending step is now 7.
    qm->UpdObjectData("item_bottle", "USED");
    EXPECT_EQ(step(7).isclear, 1);

    // With no pending step left the stat still changes, but no step update is issued, so the UPD3
    // count stays at 2 after three writes.
    qm->UpdObjectData("item_bottle", "AVAILABLE");
    EXPECT_EQ(qm->GetObjectData("item_bottle"), "AVAILABLE");
    EXPECT_EQ(log.count("**** UPD3 ****"), 2u);
    for (int other : {1, 2, 4, 6}) EXPECT_EQ(step(other).isclear, 9) << other;
    EXPECT_EQ(qm->GetObjectData("other"), "NOT_OPEN");
}

TEST_F(QueryManagerTest, TheWriteLogsItsStatementsAsText) {
    addObject("item_red_key", "NOT_AVAILABLE");
    addStep("item_red_key", "AVAILABLE");
    LogCapture log;
    qm->UpdObjectData("item_red_key", "AVAILABLE");
    qm->UpdObjectData("item_red_key", "USED");
    // The first write finds step 1 pending and logs three statements. The second finds none and
    // stops after the SELECT, which leaves five entries. The order of entries matters as well as
    // their text, since the whole list is compared.
    const std::vector<std::string> expected = {
        "**** UPD1 **** = UPDATE ObjectDataSource SET stat = ? WHERE name = 'item_red_key'  value == AVAILABLE",
        "**** SELECT2 **** = SELECT id FROM ProgressDataSource where object_name = 'item_red_key' AND isclear = 9 "
        "ORDER BY id ASC",
        "**** UPD3 **** = UPDATE ProgressDataSource SET isclear = ? WHERE object_name = 'item_red_key' AND id = 1",
        "**** UPD1 **** = UPDATE ObjectDataSource SET stat = ? WHERE name = 'item_red_key'  value == USED",
        "**** SELECT2 **** = SELECT id FROM ProgressDataSource where object_name = 'item_red_key' AND isclear = 9 "
        "ORDER BY id ASC",
    };
    EXPECT_EQ(log.entries(), expected);
}

TEST_F(QueryManagerTest, TheWriteIsOneTransaction) {
    addObject("item_red_key", "NOT_AVAILABLE");
    addStep("item_red_key", "AVAILABLE");
    // The trigger refuses the step update, which runs after the object's stat has been updated.
    // The stat can therefore only read NOT_AVAILABLE again if the first update is rolled back with
    // the second.
    db->Execute(
        "CREATE TRIGGER refuse BEFORE UPDATE ON ProgressDataSource BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    LogCapture log;
    qm->UpdObjectData("item_red_key", "AVAILABLE");
    EXPECT_TRUE(log.contains("disk says no"));
    // Neither half of the write is kept, and no milestone is claimed.
    EXPECT_EQ(qm->GetObjectData("item_red_key"), "NOT_AVAILABLE");
    EXPECT_EQ(step(1).isclear, 9);
    EXPECT_TRUE(milestones.empty());
}

TEST_F(QueryManagerTest, AQuotedNameChangesOnlyItsOwnRow) {
    addObject("a", "NOT_OPEN");
    addObject("x' OR '1'='1", "NOT_OPEN");
    addStep("a", "OPEN");
    // If the quotes in the name took effect as SQL, the condition would match row a as well, and
    // its pending step could be marked too.
    qm->UpdObjectData("x' OR '1'='1", "OPEN");
    EXPECT_EQ(qm->GetObjectData("a"), "NOT_OPEN");
    EXPECT_EQ(qm->GetObjectData("x' OR '1'='1"), "OPEN");
    EXPECT_EQ(step(1).isclear, 9);
}

// One write and the milestone it should report; key and value are passed to UpdObjectData as they
// are.
struct MilestoneCase {
    const char* key;
    const char* value;
    const char* event;  // empty: none
};

TEST_F(QueryManagerTest, MilestoneStatesAreReportedOnce) {
    // The event depends on key and value together. For example item_red_key reports on AVAILABLE
    // but not on USED, and d_entrance_input_box reports on OPEN but not on AVAILABLE. The last
    // four rows cover such near misses and a key with no milestone.
    const MilestoneCase cases[] = {
        {"d_entrance_input_box", "OPEN", "Restaurant_OPEN"},
        {"item_red_key", "AVAILABLE", "RedKey_AVAILABLE"},
        {"item_green_key", "AVAILABLE", "GreenKey_AVAILABLE"},
        {"item_sungrass_case", "AVAILABLE", "SungrassCase_AVAILABLE"},
        {"a_airplane_toys_input_box", "OPEN", "AirplaneToys_OPEN"},
        {"b_desk_input_box", "OPEN", "YashiBox_OPEN"},
        {"b_wood_box_input_box", "OPEN", "WoodBox_OPEN"},
        {"d_fish_object_input_box", "OPEN", "FishObject_OPEN"},
        {"item_fishbone_parts", "AVAILABLE", "Denchi_AVAILABLE"},
        {"item_blue_key", "AVAILABLE", "BlueKey_AVAILABLE"},
        {"a_window_input_box", "OPEN", "Vila_OPEN"},
        {"f_swich_input_box", "OPEN", "Swich_OPEN"},
        {"f_wall_switch_input_box", "OPEN", "WallSwich_OPEN"},
        {"g_reheater_input_box", "OPEN", "Reheater_OPEN"},
        {"e_wine_cellar_input_box", "OPEN", "Wine_OPEN"},
        {"item_airplane_key", "AVAILABLE", "Airkey_AVAILABLE"},
        {"item_red_key", "USED", ""},
        {"d_entrance_input_box", "AVAILABLE", ""},
        {"item_airplane_key", "OPEN", ""},
        {"c_table", "box2", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        // No step is added, so the event must come from the stat write alone, without a progress
        // step to clear.
        addObject(c.key, "NOT_OPEN");
        milestones.clear();
        qm->UpdObjectData(c.key, c.value);
        // An empty event string starts with its terminator, so *c.event is false. Comparing the
        // whole vector also catches an event reported twice.
        if (*c.event) EXPECT_EQ(milestones, std::vector<std::string>{c.event});
        else EXPECT_TRUE(milestones.empty());
    }
}

// ---------------------------------------------------------------- progress and hints

TEST_F(QueryManagerTest, TheCurrentStepSkipsStepsWhoseObjectIsAlreadyThere) {
    addObject("a_lock", "OPEN");
    addObject("b_lock", "NOT_OPEN");
    addObject("c_lock", "NOT_OPEN");
    addStep("a_lock", "OPEN", 9, 1);  // reached by another path, still pending
    addStep("b_lock", "OPEN", 1, 2);  // done
    addStep("c_lock", "OPEN", 9, 3);
    addStep("b_lock", "USED", 9, 4);
    // Hint 1 is pending but a_lock already holds OPEN, the word it waits for, so it is passed
    // over. Hint 2 is done. Hint 3 waits for OPEN while c_lock holds NOT_OPEN, so 3 is the answer.
    EXPECT_EQ(qm->GetNoClearHintno(), 3);
    // Passing over a step is only a matter of reading; the row stays pending.
    EXPECT_EQ(step(1).isclear, 9);

    // This marks the step with hint 3 as done. The next candidate waits for b_lock to hold USED,
    // and b_lock still holds NOT_OPEN, so the answer moves to 4.
    qm->UpdObjectData("c_lock", "OPEN");
    EXPECT_EQ(qm->GetNoClearHintno(), 4);
    qm->UpdObjectData("b_lock", "USED");
    // Step 1 is still pending, but its object holds its word.
    EXPECT_EQ(qm->GetNoClearHintno(), 0);
}

TEST_F(QueryManagerTest, NoStepsLeftGivesZero) {
    // An empty table and a table whose only step is done give the same 0, so 0 cannot serve as a
    // real hint number.
    EXPECT_EQ(qm->GetNoClearHintno(), 0);
    addObject("a", "NOT_OPEN");
    addStep("a", "OPEN", 1, 5);
    EXPECT_EQ(qm->GetNoClearHintno(), 0);
}

TEST_F(QueryManagerTest, HintLocksReadAndUnlockByNumber) {
    addObject("a", "NOT_OPEN");
    addStep("a", "OPEN", 9, 4, 9);  // pending
    addStep("a", "USED", 1, 4, 9);  // done
    addStep("a", "GONE", 9, 5, 9);
    EXPECT_EQ(qm->GetProgressHint(4), 9);
    // No row has hint number 99; the answer is 9, the same as for a locked hint.
    EXPECT_EQ(qm->GetProgressHint(99), 9);

    LogCapture log;
    // Unlocking goes by hint_no alone. Steps 1 and 2 share number 4 and both change, although one
    // is pending and the other done; step 3 with number 5 stays locked.
    qm->UpdProgressHint(4);
    EXPECT_EQ(log.entries(),
              std::vector<std::string>{
                  "UpdProgressHint query === UPDATE ProgressDataSource SET is_hint = 1 WHERE hint_no = 4"});
    EXPECT_EQ(step(1).is_hint, 1);
    EXPECT_EQ(step(2).is_hint, 1);
    EXPECT_EQ(step(3).is_hint, 9);
    EXPECT_EQ(qm->GetProgressHint(4), 1);
    EXPECT_EQ(qm->GetProgressHint(5), 9);
}

// ---------------------------------------------------------------- failures

TEST_F(QueryManagerTest, MissingTablesGiveEmptyAnswers) {
    // Each read then falls back to its own empty answer, which is not the same value everywhere:
    // an empty string or list, 0 for the current hint, 9 for a hint lock.
    db->DropTable<ObjectDataSource>();
    db->DropTable<ProgressDataSource>();
    LogCapture log;
    EXPECT_EQ(qm->GetObjectData("a"), "");
    EXPECT_TRUE(qm->GetObjectWithSection("A").empty());
    EXPECT_EQ(qm->GetNoClearHintno(), 0);
    EXPECT_EQ(qm->GetProgressHint(1), 9);
    qm->UpdObjectData("a", "OPEN");
    qm->UpdProgressHint(1);
    EXPECT_TRUE(log.contains("no such table: ObjectDataSource"));
    EXPECT_TRUE(milestones.empty());
}

TEST_F(QueryManagerTest, WithoutAConnectionEveryOperationLogsAndAnswersEmpty) {
    // This manager never receives a connection, unlike the fixture's qm.
    auto bare = std::make_shared<QueryManager>();
    LogCapture log;
    EXPECT_EQ(bare->GetObjectData("a"), "");
    EXPECT_EQ(bare->GetNoClearHintno(), 0);
    EXPECT_EQ(bare->GetProgressHint(1), 9);
    EXPECT_EQ(bare->GetHintFlg(1), (std::array<int, 3>{}));
    // This pair would report a milestone if the write went through, so the empty list below shows
    // that a write without a connection claims nothing.
    bare->UpdObjectData("item_red_key", "AVAILABLE");
    bare->SetStageClearFlg(1);
    // Four reads and two writes, each logged once, make 6.
    EXPECT_EQ(log.count("データベースに接続していません"), 6u);
    EXPECT_TRUE(milestones.empty());
}

// ---------------------------------------------------------------- per-stage flags

class StageFlagsTest : public QueryManagerTest {
protected:
    // The base SetUp has to run first, because it opens the connection used here.
    void SetUp() override {
        QueryManagerTest::SetUp();
        db->CreateTable<SaveDataSource>();
        // stage, clear, hint1-3, answer1-2, story, minigame1-4
        addStage({1, 1, 1, 9, 9, 1, 9, 1, 1, 1, 1, 1});
        // Minigame 2 is still 9 while the other three are 1, the case that tells "all cleared"
        // from "some cleared" in the summary over all stages.
        addStage({2, 9, 9, 9, 9, 9, 9, 9, 1, 9, 1, 1});
        addStage({3, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    }
    // The twelve values are bound by position, the stage number first and then the flags, so their
    // order must match the column list below.
    void addStage(const std::array<int, 12>& v) {
        SqlParams params(v.begin(), v.end());
        db->Execute(
            "INSERT INTO SaveDataSource (stage, stageclear_flg, hint1_flg, hint2_flg, hint3_flg, answer1_flg, "
            "answer2_flg, shortstory_flg, minigame1_flg, minigame2_flg, minigame3_flg, minigame4_flg) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            params);
    }
};

TEST_F(StageFlagsTest, ReadsTheFlagsOfAStage) {
    EXPECT_EQ(qm->GetStageClearFlg(1), 1);
    EXPECT_EQ(qm->GetStageClearFlg(2), 9);
    EXPECT_EQ(qm->GetHintFlg(1), (std::array<int, 3>{1, 9, 9}));
    EXPECT_EQ(qm->GetAnswerFlg(1), (std::array<int, 2>{1, 9}));
    EXPECT_EQ(qm->GetShortStoryFlg(1), 1);
    EXPECT_EQ(qm->GetStageMinigameClearFlg(2), (std::array<int, 4>{1, 9, 1, 1}));
}

TEST_F(StageFlagsTest, AStageWithoutARowReadsZero) {
    EXPECT_EQ(qm->GetStageClearFlg(7), 0);
    EXPECT_EQ(qm->GetHintFlg(7), (std::array<int, 3>{}));
    EXPECT_EQ(qm->GetAnswerFlg(7), (std::array<int, 2>{}));
    EXPECT_EQ(qm->GetShortStoryFlg(7), 0);
    EXPECT_EQ(qm->GetStageMinigameClearFlg(7), (std::array<int, 4>{}));
}

TEST_F(StageFlagsTest, ReadsTheFlagsOfAllStagesInRowOrder) {
    // A fixed array of 20 slots filled in row order: stage 1 is slot 0, and slots beyond the three
    // rows keep 0.
    std::array<int, 20> clear{};
    clear[0] = 1;
    clear[1] = 9;
    clear[2] = 9;
    EXPECT_EQ(qm->GetAllStageClearFlg(), clear);

    // The four minigame flags of a stage are folded into one. Stage 1 has 1, 1, 1, 1 and gives 1;
    // stage 2 has 1, 9, 1, 1 and gives 9; stage 3 has none cleared and gives 9.
    std::array<int, 10> minigames{};
    minigames[0] = 1;  // all four cleared
    minigames[1] = 9;
    minigames[2] = 9;
    EXPECT_EQ(qm->GetAllStageMinigameClearFlg(), minigames);
}

TEST_F(StageFlagsTest, SetsFlagsOfOneStage) {
    LogCapture log;
    // The flag number counts from 1 and selects the column, so 2 means hint2_flg, the middle entry
    // of the array read back below.
    qm->SetHintFlg(3, 2);
    EXPECT_EQ(log.entries(), std::vector<std::string>{"UPDATE SaveDataSource SET hint2_flg = ? WHERE stage = 3"});
    qm->SetAnserFlg(3, 2);
    qm->SetStageClearFlg(3);
    qm->SethortStoryFlg(3);
    EXPECT_EQ(qm->GetHintFlg(3), (std::array<int, 3>{9, 1, 9}));
    EXPECT_EQ(qm->GetAnswerFlg(3), (std::array<int, 2>{9, 1}));
    EXPECT_EQ(qm->GetStageClearFlg(3), 1);
    EXPECT_EQ(qm->GetShortStoryFlg(3), 1);
    // Other stages are untouched.
    EXPECT_EQ(qm->GetHintFlg(2), (std::array<int, 3>{9, 9, 9}));
    EXPECT_EQ(qm->GetStageClearFlg(2), 9);
}

TEST_F(StageFlagsTest, FlagNumbersOutsideTheirRangeChangeNothing) {
    LogCapture log;
    // Hints accept 1 to 3 and answers 1 to 2. The number decides a column name, so one outside the
    // range is turned down with a log entry by the setter itself; no SqliteDatabase entry appears,
    // which a statement naming an unknown column would have caused.
    for (int n : {0, 4, -1, 1000}) qm->SetHintFlg(3, n);
    for (int n : {0, 3}) qm->SetAnserFlg(3, n);
    EXPECT_EQ(log.count("QueryManager/SetHintFlg"), 4u);
    EXPECT_EQ(log.count("QueryManager/SetAnserFlg"), 2u);
    EXPECT_EQ(log.count("SqliteDatabase"), 0u);
    EXPECT_EQ(qm->GetHintFlg(3), (std::array<int, 3>{9, 9, 9}));
    EXPECT_EQ(qm->GetAnswerFlg(3), (std::array<int, 2>{9, 9}));
}

// Uses the base fixture on purpose, since it does not create SaveDataSource.
TEST_F(QueryManagerTest, StageFlagsWithoutTheirTableReadZero) {
    LogCapture log;
    EXPECT_EQ(qm->GetStageClearFlg(1), 0);
    EXPECT_EQ(qm->GetAllStageClearFlg(), (std::array<int, 20>{}));
    EXPECT_EQ(qm->GetAllStageMinigameClearFlg(), (std::array<int, 10>{}));
    qm->SetStageClearFlg(1);
    EXPECT_TRUE(log.contains("no such table: SaveDataSource"));
}

}  // namespace
