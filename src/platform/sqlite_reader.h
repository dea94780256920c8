// A read-only look at a database file that another connection writes: one statement, prepared
// on the first read and kept. Every read is a read transaction of its own, so it sees whatever
// was committed before it. Nothing is logged: a file that is not there yet reads as no row and
// is tried again on the next read, and a failing read starts the next one from a fresh
// connection.
#pragma once
#include <filesystem>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class SqliteReader {
public:
    SqliteReader(std::filesystem::path file, std::string sql, int busyTimeoutMilliseconds);
    ~SqliteReader();
    SqliteReader(const SqliteReader&) = delete;
    SqliteReader& operator=(const SqliteReader&) = delete;

    // The first column of the first row for a statement with one text parameter; "" when there
    // is no such row, the column is NULL or the read failed.
    std::string firstText(const std::string& param);
    // Closes the connection; the next read opens a new one.
    void reset();

private:
    bool ready();

    std::filesystem::path file_;
    std::string sql_;
    int busyTimeoutMilliseconds_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};
