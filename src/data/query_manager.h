// The game scene's one way into the game database: reads of object rows, the object-state
// write that also advances the progress list, the hint lookups, and the per-stage flags.
// Every operation runs synchronously on the main thread; a failing statement is logged and
// the operation answers as if nothing was found.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/records.h"
#include "data/save_state.h"
#include "platform/component.h"
#include "platform/sqlite_database.h"

class QueryManager : public engine::Component {
public:
    // The connection. Opened on Awake from the data folder unless someone (a test, the boot
    // controller) has handed one over already; released on destroy. While it is awake, what
    // each tap or frame writes is one transaction.
    std::shared_ptr<SqliteDatabase> dbManager;

    void Awake() override;
    void OnDestroy() override;

    // --- object table
    // The rows of an area, with the commas and quotes of `trigger_data` restored.
    std::vector<ObjectDataSource> GetObjectWithSection(const std::string& section);
    std::vector<ObjectDataSource> GetObjectWithAction(const std::string& action);
    // Every row as stored.
    std::vector<ObjectDataSource> GetObjectWithNone();
    std::map<std::string, std::string> GetObjectDataAll();
    // The object's stat word; empty when the object has no row.
    std::string GetObjectData(const std::string& key);
    // Writes the stat word and marks the object's earliest pending progress step done, in one
    // transaction; a milestone state is reported once the write is kept.
    void UpdObjectData(const std::string& key, const std::string& value);
    // How many object writes this manager has been asked for: while it stays the same, every
    // stat word read through it still holds (a step that is not kept builds the scene again).
    unsigned long objectWrites() const { return objectWrites_; }

    // --- progress and hints
    // The hint number of the current step; 0 when no step is left.
    int GetNoClearHintno();
    // The hint lock of the first step with that number; 9 (locked) when there is none.
    int GetProgressHint(int hint_no);
    // Unlocks every step sharing that hint number.
    void UpdProgressHint(int hint_no);

    // --- per-stage flags (0 for a stage without a row)
    int GetStageClearFlg(int stage);
    // The clear flags of the first 20 rows.
    std::array<int, 20> GetAllStageClearFlg();
    std::array<int, 4> GetStageMinigameClearFlg(int stage);
    // One value per row of the first ten: 1 when all four minigames of that stage are cleared,
    // otherwise 9.
    std::array<int, 10> GetAllStageMinigameClearFlg();
    std::array<int, 3> GetHintFlg(int stage);
    std::array<int, 2> GetAnswerFlg(int stage);
    int GetShortStoryFlg(int stage);
    // hintno 1..3 and answerno 1..2; any other number is logged and changes nothing.
    void SetHintFlg(int stage, int hintno);
    void SetAnserFlg(int stage, int answerno);
    void SetStageClearFlg(int stage);
    void SethortStoryFlg(int stage);

private:
    template <class R, class... P>
    std::vector<R> rows(const std::string& sql, const P&... params);
    template <class... P>
    void execute(const std::string& sql, const P&... params);
    SaveDataSource stageRow(const std::string& columns, int stage);
    void setStageFlag(const std::string& column, int stage);
    bool hasDatabase(const char* operation);
    // Makes the write about to happen part of the current tap's or frame's transaction.
    void joinStep();
    // A step's transaction could not be committed: the scene goes back to what the save holds.
    void stepNotKept(SaveFault fault);

    struct Step;
    std::weak_ptr<Step> step_;
    unsigned long objectWrites_ = 0;
};
