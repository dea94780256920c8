#include "platform/sqlite_reader.h"

#include <sqlite3.h>

SqliteReader::SqliteReader(std::filesystem::path file, std::string sql, int busyTimeoutMilliseconds)
    : file_(std::move(file)), sql_(std::move(sql)), busyTimeoutMilliseconds_(busyTimeoutMilliseconds) {}

SqliteReader::~SqliteReader() { reset(); }

void SqliteReader::reset() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteReader::ready() {
    if (statement_) return true;
    // The phone's build leaves out SQLite's own start-up check on every call: it starts here.
    if (sqlite3_initialize() == SQLITE_OK &&
        sqlite3_open_v2(file_.string().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, busyTimeoutMilliseconds_);
        if (sqlite3_prepare_v2(db_, sql_.c_str(), static_cast<int>(sql_.size()), &statement_, nullptr) == SQLITE_OK)
            return true;
    }
    reset();
    return false;
}

std::string SqliteReader::firstText(const std::string& param) {
    if (!ready()) return {};
    std::string out;
    sqlite3_bind_text(statement_, 1, param.c_str(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW && sqlite3_column_text(statement_, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement_, 0));
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        reset();
        return out;
    }
    // Ends the read transaction, so the next read sees the commits made meanwhile.
    sqlite3_reset(statement_);
    return out;
}
