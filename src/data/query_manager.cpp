/*
 * Reads and writes the game's object, progress and per-stage tables, and ties the writes of one
 * step into one transaction. Awake gives the world a factory for Step guards; whoever holds the
 * returned pointer keeps the step alive, while the manager has only a weak link to it. The first
 * write inside a step opens the transaction through joinStep, and destroying the Step commits it.
 * If that commit fails, stepNotKept informs the player and reloads the scene. Most reads and
 * simple writes pass through rows() and execute(), which open the connection on demand.
 */
#include "data/query_manager.h"

#include <optional>

#include "data/milestone.h"
#include "data/save_state.h"
#include "flow/toast.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/text_table.h"
#include "platform/world.h"

namespace {

// What the player reads when a step cannot be saved.
const engine::CodeText kNotSaved("{}.\nNot saved: please try again.");

// How a name reads in a logged statement.
std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The search resumes behind the inserted text, so a replacement is not itself replaced again.
// `from` must not be empty: an empty pattern matches everywhere and the loop would not end.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The master data writes a comma as "@" and a quote as a doubled quote.
std::vector<ObjectDataSource> restoreTriggerData(std::vector<ObjectDataSource> objects) {
    // The list is taken by value, so the edits touch only this copy. For example {""a"":1@""b"":2}
    // becomes {"a":1,"b":2}.
    for (auto& o : objects) {
        replaceAll(o.trigger_data, "@", ",");
        replaceAll(o.trigger_data, "\"\"", "\"");
    }
    return objects;
}

// Copies N int fields of a row into an array through member pointers. The order of the pointers
// fixes the order of the result, so index 0 of the minigame flags is minigame1_flg.
template <size_t N, class R>
std::array<int, N> flagsOf(const R& row, const std::array<int R::*, N>& members) {
    std::array<int, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = row.*members[i];
    return out;
}

constexpr std::array<int SaveDataSource::*, 4> minigameFlags = {
    &SaveDataSource::minigame1_flg, &SaveDataSource::minigame2_flg, &SaveDataSource::minigame3_flg,
    &SaveDataSource::minigame4_flg};

}  // namespace

// Everything one step of the room writes (a tap, a frame), kept together: a kill in the middle
// of a step that uses up two items and hands out a third leaves all three words as they were
// or all three written. The transaction begins with the step's first write, so the many steps
// that write nothing cost nothing.
struct QueryManager::Step {
    // May be null by the time the step ends; the destructor then skips the report.
    engine::Ref<QueryManager> owner;
    // Keeps the connection alive until the transaction has ended, even if OnDestroy has already
    // dropped the manager's reference. It is declared before `tx` because members are destroyed in
    // reverse order, so `tx` goes first.
    std::shared_ptr<SqliteDatabase> db;
    std::optional<SqliteTransaction> tx;
    ~Step() {
        // A step that wrote nothing has no transaction, and a successful commit needs no answer;
        // only a failed commit goes on to the report.
        if (!tx || tx->Commit()) return;
        if (QueryManager* q = owner.get()) q->stepNotKept(SaveFaultOf(db->LastFailure()));
    }
};

// The room already shows what the step did (an item in the box, a lock open, a picture
// gone), but the save does not hold it. The scene is built again from the save, which every
// script restores itself from, and the player hears why; the next tap tries again.
void QueryManager::stepNotKept(SaveFault fault) {
    // Logged before the scene check, so the failure is recorded even when there is nowhere to show
    // a toast.
    engine::Log::write(std::string("QueryManager/Step: （例外）この操作は保存できませんでした: ") +
                       SaveFaultWords(fault) + "。セーブデータの状態に戻します。");
    if (!gameObject()) return;  // not in a scene: nothing shows the step
    Toast::Show(world(), kNotSaved.with(SaveFaultWords(fault)));
    world().loadScene(world().activeSceneName());
}

void QueryManager::Awake() {
    // A connection that was set before Awake is kept.
    if (!dbManager) dbManager = OpenGameDatabase(world().services().dataDir);
    // The factory captures `this`, so OnDestroy has to unset it before the manager goes away.
    world().setStepGuard([this]() -> std::shared_ptr<void> {
        auto step = std::make_shared<Step>();
        // `step_` must not own the step: a second owner would keep it alive after the world lets
        // go, and the commit would not happen at that point.
        step_ = step;
        return step;
    });
}

void QueryManager::joinStep() {
    auto step = step_.lock();
    // Outside a step there is nothing to join and the write stands on its own. A second write in
    // the same step finds `tx` already set and uses that transaction.
    if (!step || step->tx || !dbManager || !dbManager->IsOpen()) return;
    // `owner` and `db` are filled in before `tx`, because the destructor relies on both as soon as
    // `tx` exists.
    step->owner = refAs<QueryManager>();
    step->db = dbManager;
    step->tx.emplace(*dbManager);
}

void QueryManager::OnDestroy() {
    world().setStepGuard(nullptr);
    dbManager.reset();
}

bool QueryManager::hasDatabase(const char* operation) {
    // Scripts may ask before this component woke; the connection opens on first use.
    if (!dbManager && gameObject()) dbManager = OpenGameDatabase(world().services().dataDir);
    // Tests only that a connection object exists; joinStep asks separately whether it is open.
    if (dbManager) return true;
    engine::Log::write(std::string("QueryManager/") + operation + ": （例外）データベースに接続していません");
    return false;
}

template <class R, class... P>
std::vector<R> QueryManager::rows(const std::string& sql, const P&... params) {
    // Without a connection the result is an empty list, the same as when no row matches, so the
    // readers built on this return their defaults in both cases.
    if (!hasDatabase("Query")) return {};
    return dbManager->Query<R>(sql, params...);
}

template <class... P>
void QueryManager::execute(const std::string& sql, const P&... params) {
    if (!hasDatabase("Execute")) return;
    // Has to come before the statement, otherwise the step's first write would run outside its
    // transaction.
    joinStep();
    dbManager->Execute(sql, params...);
}

// ---------------------------------------------------------------- object table

std::vector<ObjectDataSource> QueryManager::GetObjectWithSection(const std::string& section) {
    return restoreTriggerData(rows<ObjectDataSource>("SELECT * FROM ObjectDataSource WHERE section_data = ?", section));
}

std::vector<ObjectDataSource> QueryManager::GetObjectWithAction(const std::string& action) {
    return restoreTriggerData(rows<ObjectDataSource>("SELECT * FROM ObjectDataSource WHERE action_data = ?", action));
}

std::vector<ObjectDataSource> QueryManager::GetObjectWithNone() {
    // Here trigger_data is returned as stored, with "@" and doubled quotes still in it; the
    // section and action readers restore it.
    return rows<ObjectDataSource>("SELECT * FROM ObjectDataSource");
}

std::map<std::string, std::string> QueryManager::GetObjectDataAll() {
    std::map<std::string, std::string> out;
    // If two rows share a name, emplace keeps the one read first.
    for (auto& o : rows<ObjectDataSource>("SELECT name,stat FROM ObjectDataSource"))
        out.emplace(std::move(o.name), std::move(o.stat));
    return out;
}

std::string QueryManager::GetObjectData(const std::string& key) {
    auto found = rows<ObjectDataSource>("SELECT stat FROM ObjectDataSource where name = ?", key);
    // An unknown key gives an empty string, which looks the same as an object whose stat is empty.
    return found.empty() ? std::string() : found.front().stat;
}

// Sets the object's state and completes one progress step in a single transaction, so the two
// cannot be saved apart. The milestone and the failure report both depend on how that transaction
// ends.
void QueryManager::UpdObjectData(const std::string& key, const std::string& value) {
    if (!hasDatabase("UpdObjectData")) return;
    // Counts the attempt, before it is known whether the write will be kept.
    ++objectWrites_;
    // Joined before `tx` is created, so that the step's transaction is the outer one and `tx`
    // opens within it.
    joinStep();
    SqliteDatabase& db = *dbManager;
    SqliteTransaction tx(db);

    db.Execute("UPDATE ObjectDataSource SET stat = ? WHERE name = ?", value, key);
    engine::Log::write("**** UPD1 **** = UPDATE ObjectDataSource SET stat = ? WHERE name = " + quoted(key) +
                       "  value == " + value);

    engine::Log::write("**** SELECT2 **** = SELECT id FROM ProgressDataSource where object_name = " + quoted(key) +
                       " AND isclear = 9 ORDER BY id ASC");
    // The value 9 marks a step as pending. Only the id is selected, so the other fields of these
    // rows should not be relied on.
    auto pending = db.Query<ProgressDataSource>(
        "SELECT id FROM ProgressDataSource where object_name = ? AND isclear = 9 ORDER BY id ASC", key);

    // Whatever the word, a write completes the object's earliest pending step.
    if (!pending.empty()) {
        // With pending ids 4 and 7 for this object, this write sets step 4 to 1 and leaves 7 for
        // the next write.
        const int id = pending.front().id;
        db.Execute("UPDATE ProgressDataSource SET isclear = ? WHERE object_name = ? AND id = ?", 1, key, id);
        engine::Log::write("**** UPD3 **** = UPDATE ProgressDataSource SET isclear = ? WHERE object_name = " +
                           quoted(key) + " AND id = " + std::to_string(id));
    }

    const std::string milestone = MilestoneEventFor(key, value);
    if (tx.Commit()) {
        // Fired after the commit, so a write whose own commit fails reports no milestone.
        if (!milestone.empty()) FireMilestone(milestone);
        return;
    }
    // Inside a step the step's own commit fails too and answers for it; a write of its own
    // (a pointer-down, a routine between frames) is answered here.
    auto step = step_.lock();
    // Reporting here inside a step as well would show the toast and reload the scene twice for one
    // failure.
    if (!step || !step->tx) stepNotKept(SaveFaultOf(db.LastFailure()));
}

// ---------------------------------------------------------------- progress and hints

int QueryManager::GetNoClearHintno() {
    // Picks the lowest pending step whose object is not yet in the state that clears it. If step 3
    // wants "OPEN" and its object already reads "OPEN", step 3 is passed over and step 4 is
    // considered. Objects without a progress row drop out despite the LEFT JOIN, because comparing
    // with NULL is not true in SQL.
    auto current = rows<ProgressDataSource>(
        "SELECT ProgressDataSource.id,ProgressDataSource.object_name,ProgressDataSource.clear_stat,"
        "ProgressDataSource.hint_no FROM ObjectDataSource LEFT JOIN ProgressDataSource ON ObjectDataSource.name = "
        "ProgressDataSource.object_name where ProgressDataSource.clear_stat != ObjectDataSource.stat AND "
        "ProgressDataSource.isclear == 9 order by ProgressDataSource.id asc limit 1");
    // 0 means that no step is waiting.
    return current.empty() ? 0 : current.front().hint_no;
}

int QueryManager::GetProgressHint(int hint_no) {
    auto found = rows<ProgressDataSource>("SELECT is_hint FROM ProgressDataSource where hint_no = ?", hint_no);
    // A hint number without a row gives 9, distinct from the 1 that UpdProgressHint writes.
    return found.empty() ? 9 : found.front().is_hint;
}

void QueryManager::UpdProgressHint(int hint_no) {
    engine::Log::write("UpdProgressHint query === UPDATE ProgressDataSource SET is_hint = 1 WHERE hint_no = " +
                       std::to_string(hint_no));
    // Marks every row that carries this hint number, not just the first.
    execute("UPDATE ProgressDataSource SET is_hint = ? WHERE hint_no = ?", 1, hint_no);
}

// ---------------------------------------------------------------- per-stage flags

SaveDataSource QueryManager::stageRow(const std::string& columns, int stage) {
    // `columns` becomes part of the SQL text, so pass only fixed column names; the stage is bound
    // as a parameter. A stage without a row yields a default-built SaveDataSource, and the flag
    // getters then return its defaults.
    auto found = rows<SaveDataSource>("SELECT " + columns + " FROM SaveDataSource WHERE stage = ?", stage);
    return found.empty() ? SaveDataSource() : found.front();
}

int QueryManager::GetStageClearFlg(int stage) { return stageRow("stageclear_flg", stage).stageclear_flg; }

std::array<int, 20> QueryManager::GetAllStageClearFlg() {
    std::array<int, 20> out{};
    auto all = rows<SaveDataSource>("SELECT stageclear_flg FROM SaveDataSource");
    // Index i is the i-th row returned, not a stage number. With 5 rows, out[5] to out[19] stay 0;
    // rows beyond the twentieth are ignored.
    for (size_t i = 0; i < out.size() && i < all.size(); ++i) out[i] = all[i].stageclear_flg;
    return out;
}

std::array<int, 4> QueryManager::GetStageMinigameClearFlg(int stage) {
    return flagsOf(stageRow("minigame1_flg, minigame2_flg,minigame3_flg,minigame4_flg", stage), minigameFlags);
}

std::array<int, 10> QueryManager::GetAllStageMinigameClearFlg() {
    std::array<int, 10> out{};
    auto all =
        rows<SaveDataSource>("SELECT minigame1_flg, minigame2_flg,minigame3_flg,minigame4_flg FROM SaveDataSource");
    for (size_t i = 0; i < out.size() && i < all.size(); ++i) {
        // All four flags must be 1: 1,1,1,1 gives 1, while 1,1,1,9 gives 9. Slots without a row
        // stay 0, so callers can meet three different values.
        bool cleared = true;
        for (int v : flagsOf(all[i], minigameFlags)) cleared = cleared && v == 1;
        out[i] = cleared ? 1 : 9;
    }
    return out;
}

std::array<int, 3> QueryManager::GetHintFlg(int stage) {
    return flagsOf(stageRow("hint1_flg,hint2_flg,hint3_flg", stage),
                   std::array{&SaveDataSource::hint1_flg, &SaveDataSource::hint2_flg, &SaveDataSource::hint3_flg});
}

std::array<int, 2> QueryManager::GetAnswerFlg(int stage) {
    return flagsOf(stageRow("answer1_flg,answer2_flg", stage),
                   std::array{&SaveDataSource::answer1_flg, &SaveDataSource::answer2_flg});
}

int QueryManager::GetShortStoryFlg(int stage) { return stageRow("shortstory_flg", stage).shortstory_flg; }

void QueryManager::setStageFlag(const std::string& column, int stage) {
    // Flags are only ever set to 1 here, and a stage without a row is left as it is, since UPDATE
    // adds none. `column` is joined into the SQL text and must come from fixed parts.
    execute("UPDATE SaveDataSource SET " + column + " = ? WHERE stage = ?", 1, stage);
}

void QueryManager::SetHintFlg(int stage, int hintno) {
    // Checked before the number becomes part of a column name, so only hint1_flg to hint3_flg can
    // reach the SQL.
    if (hintno < 1 || hintno > 3) {
        engine::Log::write("QueryManager/SetHintFlg: （例外）ヒント番号は 1〜3 です: " + std::to_string(hintno));
        return;
    }
    const std::string column = "hint" + std::to_string(hintno) + "_flg";
    engine::Log::write("UPDATE SaveDataSource SET " + column + " = ? WHERE stage = " + std::to_string(stage));
    setStageFlag(column, stage);
}

void QueryManager::SetAnserFlg(int stage, int answerno) {
    // The same guard for answers: 2 leads to answer2_flg, while 0 or 3 is logged and writes
    // nothing.
    if (answerno < 1 || answerno > 2) {
        engine::Log::write("QueryManager/SetAnserFlg: （例外）答え番号は 1〜2 です: " + std::to_string(answerno));
        return;
    }
    setStageFlag("answer" + std::to_string(answerno) + "_flg", stage);
}

void QueryManager::SetStageClearFlg(int stage) { setStageFlag("stageclear_flg", stage); }

void QueryManager::SethortStoryFlg(int stage) { setStageFlag("shortstory_flg", stage); }

namespace {
// The strings are separate from the C++ identifiers, so renaming a method does not change the name
// it is registered under.
const engine::ClassRegistration<QueryManager> reg("QueryManager", "Component", [](auto& c) {
    c.method("GetObjectWithSection", &QueryManager::GetObjectWithSection);
    c.method("GetObjectWithAction", &QueryManager::GetObjectWithAction);
    c.method("GetObjectWithNone", &QueryManager::GetObjectWithNone);
    c.method("GetObjectDataAll", &QueryManager::GetObjectDataAll);
    c.method("GetObjectData", &QueryManager::GetObjectData);
    c.method("UpdObjectData", &QueryManager::UpdObjectData);
    c.method("GetNoClearHintno", &QueryManager::GetNoClearHintno);
    c.method("GetProgressHint", &QueryManager::GetProgressHint);
    c.method("UpdProgressHint", &QueryManager::UpdProgressHint);
    c.method("GetStageClearFlg", &QueryManager::GetStageClearFlg);
    c.method("GetAllStageClearFlg", &QueryManager::GetAllStageClearFlg);
    c.method("GetStageMinigameClearFlg", &QueryManager::GetStageMinigameClearFlg);
    c.method("GetAllStageMinigameClearFlg", &QueryManager::GetAllStageMinigameClearFlg);
    c.method("GetHintFlg", &QueryManager::GetHintFlg);
    c.method("GetAnswerFlg", &QueryManager::GetAnswerFlg);
    c.method("GetShortStoryFlg", &QueryManager::GetShortStoryFlg);
    c.method("SetHintFlg", &QueryManager::SetHintFlg);
    c.method("SetAnserFlg", &QueryManager::SetAnserFlg);
    c.method("SetStageClearFlg", &QueryManager::SetStageClearFlg);
    c.method("SethortStoryFlg", &QueryManager::SethortStoryFlg);
});
}  // namespace
