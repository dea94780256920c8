/*
 * Sorts SQLite failures into the few faults a player can be told about, and judges a save by
 * counting the rows of its object and progress tables. InspectSave stops at the first failed
 * statement and answers through failed(), so a failure does not end up looking like an empty save.
 */
#include "data/save_state.h"

#include <cerrno>

#include "data/records.h"
#include "platform/text_table.h"

SaveFault SaveFaultOf(const SqliteFailure& failure) {
    // The system error is looked at first because it is more exact: ENOSPC with a CantOpen kind
    // gives DiskFull, where the kind alone would give FolderNotWritable. Numbers not listed here,
    // 0 included, go on to the kind.
    switch (failure.systemErrno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // a size limit on files: no more room for this one
            return SaveFault::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS: return SaveFault::FolderNotWritable;
        default: break;
    }
    switch (failure.kind()) {
        case SqliteFailure::Kind::Full: return SaveFault::DiskFull;
        case SqliteFailure::Kind::ReadOnly:
        case SqliteFailure::Kind::CantOpen:
        case SqliteFailure::Kind::Permission:
        case SqliteFailure::Kind::Auth: return SaveFault::FolderNotWritable;
        case SqliteFailure::Kind::Busy:
        case SqliteFailure::Kind::Locked: return SaveFault::InUse;
        default: return SaveFault::Unreadable;
    }
}

namespace {
const engine::CodeText kUnreadable("The save game cannot be read");
const engine::CodeText kDiskFull("The disk is full");
const engine::CodeText kFolderNotWritable("The save folder cannot be written");
const engine::CodeText kInUse("The save game is in use by another program");
}  // namespace

const char* SaveFaultWords(SaveFault fault) {
    switch (fault) {
        case SaveFault::None: return "";
        case SaveFault::Unreadable: return kUnreadable.c_str();
        case SaveFault::DiskFull: return kDiskFull.c_str();
        case SaveFault::FolderNotWritable: return kFolderNotWritable.c_str();
        case SaveFault::InUse: return kInUse.c_str();
    }
    // Reached only by a value outside the enum.
    return "";
}

namespace {

struct Count {
    int rows = -1;
    static const std::vector<RecordField<Count>>& Fields() {
        static const std::vector<RecordField<Count>> fields = {{"rows", &Count::rows}};
        return fields;
    }
};

SaveInspection failed(SqliteDatabase& db) {
    return {SaveInspection::State::Failed, SaveFaultOf(db.LastFailure()), db.LastFailure().error};
}

}  // namespace

SaveInspection InspectSave(SqliteDatabase& db) {
    if (!db.IsOpen()) return failed(db);
    // An empty result alone does not say whether a query failed, so this counter is compared again
    // after both queries.
    const auto failuresBefore = db.FailureCount();
    const std::string tables[] = {std::string(ObjectDataSource::TableName), std::string(ProgressDataSource::TableName)};
    int rows[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        auto present =
            db.Query<Count>("SELECT count(*) AS rows FROM sqlite_master WHERE type = 'table' AND name = ?", tables[i]);
        if (db.FailureCount() != failuresBefore || present.empty()) return failed(db);
        // An absent table keeps its 0 and so counts the same as an empty one; selecting from it
        // would be an error.
        if (present.front().rows == 0) continue;
        // Counting reads every page of the table: a truncated or damaged file fails here.
        auto counted = db.Query<Count>("SELECT count(*) AS rows FROM " + tables[i]);
        if (db.FailureCount() != failuresBefore || counted.empty()) return failed(db);
        rows[i] = counted.front().rows;
    }
    // With 40 object rows and 0 progress rows, neither this test nor the next holds, and the save
    // is HalfGone.
    if (rows[0] > 0 && rows[1] > 0) return {SaveInspection::State::Present, SaveFault::None, {}};
    if (rows[0] == 0 && rows[1] == 0) return {SaveInspection::State::Missing, SaveFault::None, {}};
    // One table holds the room and the other is gone. The menu's restart drops them one after
    // the other, so a kill between the two leaves this; anything else that does is damage.
    return {SaveInspection::State::HalfGone,
            SaveFault::Unreadable,
            {"save game", db.Path().string(), "only one of the game tables holds rows"}};
}
