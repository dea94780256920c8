#include "platform/sqlite_database.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/log.h"

namespace {

// The one-column answer of the journal-mode pragma.
struct JournalMode {
    std::string journal_mode;
    static const std::vector<RecordField<JournalMode>>& Fields() {
        static const std::vector<RecordField<JournalMode>> fields = {{"journal_mode", &JournalMode::journal_mode}};
        return fields;
    }
};

#ifdef __EMSCRIPTEN__
// A browser copies the save's folder to its storage between steps, so every copy must be whole
// by itself: the rollback journal exists only while a step is being written, and a copy is
// never taken while it does (platform/web/save_store.cpp).
constexpr const char* kJournalMode = "delete";
constexpr const char* kJournalModeName = "DELETE";
#else
// WAL keeps the save intact when the app is killed in the middle of a write.
constexpr const char* kJournalMode = "wal";
constexpr const char* kJournalModeName = "WAL";
#endif

}  // namespace

SqliteFailure::Kind SqliteFailure::kind() const {
    switch (code & 0xff) {
        case SQLITE_OK: return Kind::None;
        case SQLITE_FULL: return Kind::Full;
        case SQLITE_READONLY: return Kind::ReadOnly;
        case SQLITE_CANTOPEN: return Kind::CantOpen;
        case SQLITE_PERM: return Kind::Permission;
        case SQLITE_AUTH: return Kind::Auth;
        case SQLITE_BUSY: return Kind::Busy;
        case SQLITE_LOCKED: return Kind::Locked;
        default: return Kind::Other;
    }
}

// ---------------------------------------------------------------- connection

SqliteDatabase::SqliteDatabase(const std::filesystem::path& file, int busyTimeoutMilliseconds) : path_(file) {
    // SQLite would take an empty name for a throw-away database: the save would be lost.
    if (file.empty()) {
        lastFailure_ = {SQLITE_CANTOPEN, 0, {"Open", "", "no database file given"}};
        engine::Log::write("SqliteDatabase/Open: （例外）データベースのファイルが指定されていません");
        return;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    // The phone's build leaves out SQLite's own start-up check on every call: it starts here.
    int rc = sqlite3_initialize();
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        lastFailure_ = {db ? sqlite3_extended_errcode(db) : rc,
                        db ? sqlite3_system_errno(db) : 0,
                        {"Open", file.string(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)}};
        ++failures_;
        engine::Log::write("SqliteDatabase/Open: （例外）" + lastFailure_.error.cause + ": " + file.string());
        sqlite3_close(db);
        return;
    }
    db_ = db;
    sqlite3_busy_timeout(db_, busyTimeoutMilliseconds);
    // The phone's SQLite is built to take a double-quoted word only as a name, never as a
    // string: the desktop's connection reads the game's SQL the same way, so what works here
    // works there.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    auto modes = Query<JournalMode>(std::string("PRAGMA journal_mode=") + kJournalMode);
    if (!modes.empty() && modes.front().journal_mode != kJournalMode)
        engine::Log::write(std::string("SqliteDatabase/Open: （例外・通常）") + kJournalModeName +
                           " モードにできません: " + modes.front().journal_mode);
}

SqliteDatabase::~SqliteDatabase() {
    for (auto& [sql, stmt] : kept_) sqlite3_finalize(stmt);
    if (db_) sqlite3_close_v2(db_);
}

sqlite3_stmt* SqliteDatabase::takeKept(const std::string& sql) {
    auto it = kept_.find(sql);
    if (it == kept_.end()) return nullptr;
    sqlite3_stmt* stmt = it->second;
    kept_.erase(it);
    return stmt;
}

void SqliteDatabase::keep(const std::string& sql, sqlite3_stmt* stmt) {
    // The bound texts may be borrowed from a caller that is gone once the run is over.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (kept_.size() >= kKeptStatements) {
        sqlite3_finalize(kept_.begin()->second);
        kept_.erase(kept_.begin());
    }
    // Two statements of one text in use at once: the one kept already stays.
    if (!kept_.emplace(sql, stmt).second) sqlite3_finalize(stmt);
}

void SqliteDatabase::Execute(const std::string& sql, const SqlParams& params) {
    Statement st(*this, sql, params, "Execute");
    while (st.step()) {
    }
}

void SqliteDatabase::reportFailure(const char* operation, int code, const std::string& message,
                                   const std::string& sql) {
    ++failures_;
    lastFailure_ = {
        code, db_ && code != SQLITE_MISUSE ? sqlite3_system_errno(db_) : 0, {operation, path_.string(), message}};
    engine::Log::write(std::string("SqliteDatabase/") + operation + ": （例外）" + message + "  SQL = " + sql);
}

bool SqliteDatabase::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

std::shared_ptr<SqliteDatabase> OpenGameDatabase(const std::filesystem::path& dataDir, int busyTimeoutMilliseconds) {
    // Without a data folder the save would land in whatever folder the app was started from.
    return std::make_shared<SqliteDatabase>(dataDir.empty() ? dataDir : dataDir / kDatabaseFileName,
                                            busyTimeoutMilliseconds);
}

// ---------------------------------------------------------------- statements

SqliteDatabase::Statement::Statement(SqliteDatabase& db, const std::string& sql, const SqlParams& params,
                                     const char* operation)
    : db_(db), sql_(sql), operation_(operation) {
    if (prepare()) bind(params, false);
}

SqliteDatabase::Statement::Statement(SqliteDatabase& db, const std::string& sql, const char* operation)
    : db_(db), sql_(sql), operation_(operation) {
    prepare();
}

bool SqliteDatabase::Statement::prepare() {
    if (!db_.db_) {
        fail(db_.lastFailure_.code ? db_.lastFailure_.code : SQLITE_CANTOPEN, "データベースが開かれていません");
        return false;
    }
    // SQLite may abandon a transaction on its own (a full disk); statements that follow would
    // then be committed one by one, so they are refused until the scope has ended.
    if (db_.savepointDepth_ > 0 && !db_.inTransaction()) {
        fail(SQLITE_ABORT, "トランザクションが中断されています");
        return false;
    }
    if ((stmt_ = db_.takeKept(sql_))) return true;
    if (sqlite3_prepare_v2(db_.db_, sql_.c_str(), static_cast<int>(sql_.size()), &stmt_, nullptr) != SQLITE_OK) {
        fail();
        return false;
    }
    return true;
}

bool SqliteDatabase::Statement::bind(const SqlParams& params, bool borrowTexts) {
    // A prepared statement's run reads its texts in place: the caller's parameters outlive the
    // run, and the next rebind clears them before anything else is bound.
    const auto keep = borrowTexts ? SQLITE_STATIC : SQLITE_TRANSIENT;
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        int rc = std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) return sqlite3_bind_null(stmt_, index);
                else if constexpr (std::is_same_v<V, long long>) return sqlite3_bind_int64(stmt_, index, v);
                else if constexpr (std::is_same_v<V, double>) return sqlite3_bind_double(stmt_, index, v);
                else return sqlite3_bind_text(stmt_, index, v.data(), static_cast<int>(v.size()), keep);
            },
            params[i]);
        if (rc != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool SqliteDatabase::Statement::rebind(const SqlParams& params) {
    failed_ = false;
    // Not prepared yet (no connection, a refused transaction): every run tries as the first did.
    if (!stmt_) return prepare() && bind(params, true);
    if (db_.savepointDepth_ > 0 && !db_.inTransaction()) {
        fail(SQLITE_ABORT, "トランザクションが中断されています");
        return false;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return bind(params, true);
}

SqliteDatabase::Statement::~Statement() {
    if (stmt_ && !failed_) db_.keep(sql_, stmt_);
    else sqlite3_finalize(stmt_);
}

bool SqliteDatabase::Statement::step() {
    if (failed_ || !stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

void SqliteDatabase::Statement::fail() { fail(sqlite3_extended_errcode(db_.db_), sqlite3_errmsg(db_.db_)); }

void SqliteDatabase::Statement::fail(int code, const std::string& message) {
    failed_ = true;
    db_.reportFailure(operation_, code, message, sql_);
}

int SqliteDatabase::Statement::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

std::string_view SqliteDatabase::Statement::columnName(int column) const {
    const char* name = sqlite3_column_name(stmt_, column);
    return name ? std::string_view(name) : std::string_view();
}

bool SqliteDatabase::Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

long long SqliteDatabase::Statement::integerAt(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string SqliteDatabase::Statement::textAt(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

// ---------------------------------------------------------------- prepared statements

SqlitePrepared::SqlitePrepared(SqliteDatabase& db, std::string sql)
    : sql_(std::move(sql)), statement_(db, sql_, "Execute") {}

void SqlitePrepared::Execute(const SqlParams& params) {
    if (!statement_.rebind(params)) return;
    while (statement_.step()) {
    }
}

// ---------------------------------------------------------------- transactions

SqliteTransaction::SqliteTransaction(SqliteDatabase& db)
    : db_(db), savepoint_("villa_sp" + std::to_string(db.savepointDepth_)), failuresAtStart_(db.failures_) {
    db_.Execute("SAVEPOINT " + savepoint_);
    open_ = db_.failures_ == failuresAtStart_;
    if (open_) ++db_.savepointDepth_;
}

SqliteTransaction::~SqliteTransaction() {
    if (open_) end(false);
}

bool SqliteTransaction::Failed() const { return db_.failures_ != failuresAtStart_; }

bool SqliteTransaction::Commit() {
    if (!open_) return false;
    const bool clean = !Failed();
    if (!clean) engine::Log::write("SqliteDatabase/Commit: （例外）失敗した命令があるため変更を取り消しました");
    end(clean);
    return !Failed();
}

void SqliteTransaction::Rollback() {
    if (open_) end(false);
}

void SqliteTransaction::end(bool keep) {
    open_ = false;
    if (keep) {
        db_.Execute("RELEASE " + savepoint_);
        keep = !Failed();
    }
    // A transaction SQLite has already abandoned has nothing left to roll back.
    if (!keep && db_.inTransaction()) {
        db_.Execute("ROLLBACK TO " + savepoint_);
        db_.Execute("RELEASE " + savepoint_);
    }
    --db_.savepointDepth_;
}
