/*
 * Implements SqlConnection over one SQLite handle. connectSqlite opens the file, hands the handle
 * to a SqliteConnection and sets the journal and sync modes through that object's own run(), which
 * prepares, binds, steps and finalizes a statement within a single call.
 */
#include <sqlite3.h>

#include "villa-server/sql_connection.h"

namespace villa_server {

namespace {

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    ~SqliteConnection() override { sqlite3_close_v2(db_); }

    bool run(const std::string& sql, const std::vector<std::string>& values, std::vector<Row>* rows,
             std::string& error) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return false;
        }
        // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it take its own copy of each
        // value.
        for (size_t i = 0; i < values.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Rows nobody asked for are still stepped over, so the statement runs to its end.
            if (!rows) continue;
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                // A null pointer here is an SQL NULL, which a std::string cannot be built from.
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(text ? text : "");
            }
            rows->push_back(std::move(row));
        }
        bool ok = rc == SQLITE_DONE;
        if (!ok) error = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return ok;
    }

    bool healthy() override { return true; }

private:
    sqlite3* db_;
};

}  // namespace

std::unique_ptr<SqlConnection> connectSqlite(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still gives a handle, which holds the message and has to be
        // closed; it is null only when memory ran out.
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Waits up to 5 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // Owns the handle from here on, so the early return below closes it.
    auto connection = std::make_unique<SqliteConnection>(db);
    // An answered report must survive the machine going down, not only the process.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if (!connection->run(pragma, {}, nullptr, error)) {
            error = path + ": " + error;
            return nullptr;
        }
    return connection;
}

}  // namespace villa_server
