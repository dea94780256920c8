// The connection to the game database, which is also the save game. Two calls serve the
// game: Query fills records from a statement's rows by column name, Execute runs a statement.
// Every value travels as a bound parameter. A failing statement is logged with SQLite's
// message and skipped: queries then return no rows, and nothing is thrown to the game.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/error.h"
#include "platform/record_field.h"

struct sqlite3;
struct sqlite3_stmt;

// The save game's file inside the data folder.
inline constexpr const char* kDatabaseFileName = "villa.db";
// How long a statement waits for a lock held elsewhere before it fails.
inline constexpr int kBusyTimeoutMilliseconds = 3000;

// A bound parameter: NULL, an integer, a real or a text.
using SqlValue = std::variant<std::monostate, long long, double, std::string>;
using SqlParams = std::vector<SqlValue>;

template <class T>
SqlValue ToSqlValue(const T& v) {
    if constexpr (std::is_same_v<T, SqlValue>) return v;
    else if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::monostate>) return {};
    else if constexpr (std::is_integral_v<T>) return static_cast<long long>(v);
    else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
    else return std::string(std::string_view(v));
}

// What the last failing call of a connection said: SQLite's extended result code, the
// operating system's error number behind it (0 when none), and the call, the database file
// and SQLite's message.
struct SqliteFailure {
    // The primary result codes a caller may want to tell apart; the rest are Other.
    enum class Kind { None, Full, ReadOnly, CantOpen, Permission, Auth, Busy, Locked, Other };

    int code = 0;
    int systemErrno = 0;
    engine::Error error;

    Kind kind() const;
};

class SqliteDatabase {
public:
    // Opens (creating it and its folder if needed) the database file, in WAL journal mode with
    // a busy timeout. A file that cannot be opened is logged; every call then fails softly.
    explicit SqliteDatabase(const std::filesystem::path& file, int busyTimeoutMilliseconds = kBusyTimeoutMilliseconds);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }
    // The most recent failure of this connection (opening included); code 0 when none yet.
    const SqliteFailure& LastFailure() const { return lastFailure_; }
    // How many statements of this connection have failed so far.
    unsigned long long FailureCount() const { return failures_; }

    // Runs a statement and returns one record per row. Each result column fills the field of
    // the same name; fields without a column, and columns holding NULL, keep their defaults.
    template <class R, class... P>
    std::vector<R> Query(const std::string& sql, const P&... params) {
        return Query<R>(sql, SqlParams{ToSqlValue(params)...});
    }
    template <class R>
    std::vector<R> Query(const std::string& sql, const SqlParams& params);

    // Runs a statement for its effect.
    template <class... P>
    void Execute(const std::string& sql, const P&... params) {
        Execute(sql, SqlParams{ToSqlValue(params)...});
    }
    void Execute(const std::string& sql, const SqlParams& params);

    // Creates the record's table when it does not exist: table = record name, one INTEGER or
    // TEXT column per field in field order, `id` the INTEGER PRIMARY KEY (row numbers 1, 2, 3
    // ... in insert order, no AUTOINCREMENT).
    template <class R>
    void CreateTable();
    template <class R>
    void DropTable() {
        Execute("DROP TABLE IF EXISTS " + std::string(R::TableName));
    }

private:
    friend class SqliteTransaction;
    friend class SqlitePrepared;

    // A prepared statement with its parameters bound. When it goes out of scope after a run
    // that did not fail it is reset and kept for the next statement of the same text, else
    // finalised.
    class Statement {
    public:
        Statement(SqliteDatabase& db, const std::string& sql, const SqlParams& params, const char* operation);
        // Prepared without parameters; `rebind` sets them before each run.
        Statement(SqliteDatabase& db, const std::string& sql, const char* operation);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        // Advances to the next row: true while a row is ready, false when done or failed.
        bool step();
        // Makes a prepared statement ready for another run with new parameters, which must
        // stay as they are until the run is over.
        bool rebind(const SqlParams& params);
        bool failed() const { return failed_; }
        int columnCount() const;
        std::string_view columnName(int column) const;
        bool isNull(int column) const;
        long long integerAt(int column) const;
        std::string textAt(int column) const;

    private:
        bool prepare();
        bool bind(const SqlParams& params, bool borrowTexts);
        void fail();
        void fail(int code, const std::string& message);
        SqliteDatabase& db_;
        const std::string& sql_;
        const char* operation_;
        sqlite3_stmt* stmt_ = nullptr;
        bool failed_ = false;
    };

    // Logs a failure and counts it, so that an open transaction knows not to commit.
    void reportFailure(const char* operation, int code, const std::string& message, const std::string& sql);
    bool inTransaction() const;
    // A kept statement of this text, taken out of the keeping while it is in use; null for none.
    sqlite3_stmt* takeKept(const std::string& sql);
    void keep(const std::string& sql, sqlite3_stmt* stmt);

    // The game asks the same few statements over and over (a stat read on every tap, the
    // stat written back), and compiling one costs more than running it: the statements that
    // ran are kept ready by their text, a bounded number of them.
    static constexpr std::size_t kKeptStatements = 64;
    std::unordered_map<std::string, sqlite3_stmt*> kept_;

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    unsigned long long failures_ = 0;
    SqliteFailure lastFailure_;
    int savepointDepth_ = 0;
};

// A statement prepared once and run many times, each run with its own parameters: the
// import's INSERT, which would otherwise be compiled again for every row. Failures are
// logged and counted as those of any statement of the connection.
class SqlitePrepared {
public:
    SqlitePrepared(SqliteDatabase& db, std::string sql);
    SqlitePrepared(const SqlitePrepared&) = delete;
    SqlitePrepared& operator=(const SqlitePrepared&) = delete;

    void Execute(const SqlParams& params);

private:
    std::string sql_;
    SqliteDatabase::Statement statement_;
};

// A transaction scope. Scopes nest: the outermost one is the transaction, inner ones are
// savepoints inside it. Commit keeps the work only if no statement of the connection failed
// since the scope began; otherwise, and when the scope ends without Commit, the work is
// rolled back. A failure inside an inner scope also spoils the scopes around it, so a
// larger unit of work (seeding both tables) is kept whole or not at all.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether a statement of the connection has failed since the scope began.
    bool Failed() const;
    // True when the work is kept; false (and the work rolled back) otherwise.
    bool Commit();
    void Rollback();

private:
    void end(bool keep);
    SqliteDatabase& db_;
    std::string savepoint_;
    unsigned long long failuresAtStart_ = 0;
    bool open_ = false;
};

// The game database in a data folder; a closed connection when no folder is given.
std::shared_ptr<SqliteDatabase> OpenGameDatabase(const std::filesystem::path& dataDir,
                                                 int busyTimeoutMilliseconds = kBusyTimeoutMilliseconds);

template <class R>
std::vector<R> SqliteDatabase::Query(const std::string& sql, const SqlParams& params) {
    std::vector<R> rows;
    Statement st(*this, sql, params, "Query");
    if (st.failed()) return rows;
    std::vector<const RecordField<R>*> slots(static_cast<size_t>(st.columnCount()));
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = FindField<R>(st.columnName(static_cast<int>(i)));
    while (st.step()) {
        R& r = rows.emplace_back();
        for (size_t i = 0; i < slots.size(); ++i) {
            const int column = static_cast<int>(i);
            if (!slots[i] || st.isNull(column)) continue;
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), int R::*>)
                        r.*member = static_cast<int>(st.integerAt(column));
                    else r.*member = st.textAt(column);
                },
                slots[i]->member);
        }
    }
    if (st.failed()) rows.clear();
    return rows;
}

template <class R>
void SqliteDatabase::CreateTable() {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + std::string(R::TableName) + " (";
    const char* separator = "";
    for (const auto& f : R::Fields()) {
        sql += separator;
        sql += f.name;
        if (f.name == "id") sql += " INTEGER PRIMARY KEY";
        else sql += f.type() == ColumnType::Integer ? " INTEGER" : " TEXT";
        separator = ", ";
    }
    sql += ")";
    Execute(sql);
}
