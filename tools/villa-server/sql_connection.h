// One connection to a database, as the report store needs it: a statement with its values
// bound (never written into the text), and the rows it gives as texts. Statements are written
// with '?' for each value; each back end turns that into its own form.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace villa_server {

using Row = std::vector<std::string>;

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement; rows, when given, receive what it selects (NULL as empty).
    virtual bool run(const std::string& sql, const std::vector<std::string>& values, std::vector<Row>* rows,
                     std::string& error) = 0;
    // True when the connection can still be used; a back end may reconnect here.
    virtual bool healthy() = 0;
};

// The SQLite file at `path`, created if absent; WAL, and every commit synced to disk.
std::unique_ptr<SqlConnection> connectSqlite(const std::string& path, std::string& error);
// A PostgreSQL server named by a libpq connection string. The error never repeats the
// string, which may hold a password.
std::unique_ptr<SqlConnection> connectPostgres(const std::string& conninfo, std::string& error);

}  // namespace villa_server
