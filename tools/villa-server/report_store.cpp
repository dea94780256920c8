/*
 * Keeps install reports and named settings in SQL tables, with the same statements for SQLite and
 * PostgreSQL. Opening a store fills a pool of connections and brings the schema up to date on the
 * first one. After that the public calls reach the database through `with`, which lends a
 * connection to one caller at a time and wraps the work in a transaction when asked. The answer
 * and the panel page share the settings table, kept apart by the prefixes "answer." and "panel.".
 */
#include "villa-server/report_store.h"

#include <ctime>

#include "villa-server/answer_members.h"

namespace villa_server {

namespace {

// One step of the schema. Entries must stand in rising version order, because migrate raises the
// current version as it goes and skips whatever is not above it.
struct Migration {
    int version;
    std::vector<const char*> statements;
};

// Both back ends read these as they stand: plain types, no back-end extensions. A new
// version is a new entry; an old one is never changed once a server has run it.
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> list = {
        {1,
         {"CREATE TABLE install_reports (received_at BIGINT NOT NULL, day TEXT NOT NULL, app TEXT NOT NULL, "
          "version TEXT NOT NULL, platform TEXT NOT NULL, language TEXT NOT NULL, bundle TEXT NOT NULL, "
          "first_launch INTEGER NOT NULL)",
          "CREATE INDEX install_reports_by_day ON install_reports (day)",
          "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)"}},
    };
    return list;
}

// The result is pasted into SQL text as a column name, so it must come from this fixed set. A
// value outside the enum falls back to "version".
const char* column(Dimension d) {
    switch (d) {
        case Dimension::Version: return "version";
        case Dimension::Platform: return "platform";
        case Dimension::Language: return "language";
    }
    return "version";
}

}  // namespace

const char* dimensionName(Dimension d) { return column(d); }

// Year, month and day with leading zeros sort as text in date order, which the `day >= ?`
// comparison in dailyCounts depends on. 86400 gives "1970-01-02".
std::string utcDay(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// At least one connection, since with an empty pool `with` would wait for ever.
ReportStore::ReportStore(std::string backEnd, Connect connect, int connections)
    : backEnd_(std::move(backEnd)), connect_(std::move(connect)), size_(std::max(1, connections)) {}

std::unique_ptr<ReportStore> ReportStore::openSqlite(const std::string& path, std::string& error) {
    // One connection: SQLite takes one writer at a time anyway, and a second one would only
    // wait on the first.
    std::unique_ptr<ReportStore> store(new ReportStore(
        "SQLite " + path, [path](std::string& e) { return connectSqlite(path, e); }, 1));
    if (!store->open(error)) return nullptr;
    return store;
}

std::unique_ptr<ReportStore> ReportStore::openPostgres(const std::string& conninfo, int connections,
                                                       std::string& error) {
    std::unique_ptr<ReportStore> store(new ReportStore(
        "PostgreSQL", [conninfo](std::string& e) { return connectPostgres(conninfo, e); }, connections));
    if (!store->open(error)) return nullptr;
    return store;
}

bool ReportStore::open(std::string& error) {
    for (int i = 0; i < size_; ++i) {
        auto c = connect_(error);
        if (!c) return false;
        // Only the first connection migrates, and it does so before the others are opened, so they
        // find the finished tables.
        if (i == 0 && !migrate(*c, error)) return false;
        idle_.push_back(std::move(c));
    }
    return true;
}

bool ReportStore::migrate(SqlConnection& db, std::string& error) {
    if (!db.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {}, nullptr, error))
        return false;
    std::vector<Row> rows;
    if (!db.run("SELECT MAX(version) FROM schema_version", {}, &rows, error)) return false;
    // MAX over an empty table still gives one row, with a NULL that is read as empty text; that
    // means version 0, so all migrations run.
    schemaVersion_ = rows.empty() || rows[0][0].empty() ? 0 : std::stoi(rows[0][0]);
    for (const Migration& m : migrations()) {
        if (m.version <= schemaVersion_) continue;
        // The statements and the new version number are committed together. A failed step is
        // rolled back and leaves the recorded version as it was, so the next start tries it again.
        bool ok = db.run("BEGIN", {}, nullptr, error);
        // After the first failure the rest are skipped, which keeps that failure's text in
        // `error`.
        for (const char* statement : m.statements) ok = ok && db.run(statement, {}, nullptr, error);
        ok = ok &&
             db.run("INSERT INTO schema_version (version) VALUES (?)", {std::to_string(m.version)}, nullptr, error) &&
             db.run("COMMIT", {}, nullptr, error);
        if (!ok) {
            // The rollback gets its own error text so that it cannot overwrite the cause.
            std::string ignored;
            db.run("ROLLBACK", {}, nullptr, ignored);
            error = "migration to version " + std::to_string(m.version) + " failed: " + error;
            return false;
        }
        schemaVersion_ = m.version;
    }
    return true;
}

// Borrows a connection, runs `work` on it and puts it back, whether the work succeeded or not.
// `work` reports failure by returning false with the error set. It must not call `with` again: on
// a pool of one, as for SQLite, the inner call would wait for the connection the outer one holds.
bool ReportStore::with(bool transaction, const std::function<bool(SqlConnection&, std::string&)>& work,
                       std::string& error) {
    std::unique_ptr<SqlConnection> db;
    {
        std::unique_lock lock(mutex_);
        // Waits without a time limit until another caller returns a connection.
        freed_.wait(lock, [&] { return !idle_.empty(); });
        db = std::move(idle_.back());
        idle_.pop_back();
    }
    // Done outside the lock, because a check that reconnects can take long and would hold up
    // callers using other connections.
    bool ok = db->healthy();
    if (!ok) error = backEnd_ + " is not reachable";
    if (ok && transaction) ok = db->run("BEGIN", {}, nullptr, error);
    if (ok) ok = work(*db, error);
    if (ok && transaction) ok = db->run("COMMIT", {}, nullptr, error);
    // Also covers a failed COMMIT, so the connection does not go back to the pool with a
    // transaction still open.
    if (!ok && transaction) {
        std::string ignored;
        db->run("ROLLBACK", {}, nullptr, ignored);
    }
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(db));
    }
    freed_.notify_one();
    return ok;
}

bool ReportStore::addReport(const InstallReport& r, std::string& error) {
    return with(
        false,
        [&](SqlConnection& db, std::string& e) {
            // The day is stored beside the time, so that grouping and the index work on a plain
            // column without date functions, which differ between back ends.
            return db.run(
                "INSERT INTO install_reports (received_at, day, app, version, platform, language, bundle, "
                "first_launch) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {std::to_string(r.time), utcDay(r.time), r.app, r.version, r.platform, r.language, r.bundle,
                 r.firstLaunch ? "1" : "0"},
                nullptr, e);
        },
        error);
}

// Gives one entry for each day and key that has reports, from `fromDay` on; days without reports
// are absent. `out` is replaced, not added to.
bool ReportStore::dailyCounts(Dimension by, const std::string& fromDay, std::vector<DailyCount>& out,
                              std::string& error) {
    std::vector<Row> rows;
    const std::string key = column(by);  // one of three fixed column names, never from a request
    bool ok = with(
        false,
        [&](SqlConnection& db, std::string& e) {
            return db.run("SELECT day, " + key + ", COUNT(*) FROM install_reports WHERE day >= ? GROUP BY day, " + key +
                              " ORDER BY day, " + key,
                          {fromDay}, &rows, e);
        },
        error);
    out.clear();
    for (auto& row : rows) out.push_back({row[0], row[1], std::stoll(row[2])});
    return ok;
}

bool ReportStore::reportCount(int64_t& out, std::string& error) {
    std::vector<Row> rows;
    bool ok = with(
        false,
        [&](SqlConnection& db, std::string& e) { return db.run("SELECT COUNT(*) FROM install_reports", {}, &rows, e); },
        error);
    // A failed query gives 0 as well, so the return value has to tell the two apart.
    out = ok && !rows.empty() ? std::stoll(rows[0][0]) : 0;
    return ok;
}

// Reads the whole table, keeps the names that start with `prefix` and strips it: with "panel.",
// "panel.title" becomes "title". Found values are laid over what `out` already holds; other
// entries stay, which is how `answer` gets its defaults.
bool ReportStore::settings(const std::string& prefix, std::map<std::string, std::string>& out, std::string& error) {
    std::vector<Row> rows;
    bool ok = with(
        false,
        [&](SqlConnection& db, std::string& e) { return db.run("SELECT name, value FROM settings", {}, &rows, e); },
        error);
    for (auto& row : rows)
        if (row[0].rfind(prefix, 0) == 0) out[row[0].substr(prefix.size())] = row[1];
    return ok;
}

// Writes all values in one transaction, so a failure on one leaves none of them changed. An
// existing name gets the new value; names not in the map keep theirs.
bool ReportStore::saveSettings(const std::map<std::string, std::string>& values, std::string& error) {
    return with(
        true,
        [&](SqlConnection& db, std::string& e) {
            for (auto& [name, value] : values)
                if (!db.run("INSERT INTO settings (name, value) VALUES (?, ?) ON CONFLICT (name) DO UPDATE SET value = "
                            "excluded.value",
                            {name, value}, nullptr, e))
                    return false;
            return true;
        },
        error);
}

bool ReportStore::answer(std::map<std::string, std::string>& out, std::string& error) {
    // Defaults go in first, so members that were not saved still have a value, and a failed read
    // leaves the defaults.
    out = initialAnswer();
    return settings("answer.", out, error);
}

bool ReportStore::saveAnswer(const std::map<std::string, std::string>& answer, std::string& error) {
    std::map<std::string, std::string> values;
    for (auto& [k, v] : answer) values["answer." + k] = v;
    return saveSettings(values, error);
}

bool ReportStore::panelPage(PanelPage& out, std::string& error) {
    std::map<std::string, std::string> stored;
    // On failure the caller is left with the built-in page. A text saved as empty does replace its
    // default, since only a missing name keeps it.
    out = PanelPage{};
    if (!settings("panel.", stored, error)) return false;
    // Pairs each stored name with the member it fills. The names must match those written by
    // savePanelPage, or the saved text is not found again.
    for (auto [name, member] : {std::pair{"title", &PanelPage::title}, std::pair{"text", &PanelPage::text},
                                std::pair{"link", &PanelPage::link}, std::pair{"linkText", &PanelPage::linkText}})
        if (auto it = stored.find(name); it != stored.end()) out.*member = it->second;
    return true;
}

bool ReportStore::savePanelPage(const PanelPage& page, std::string& error) {
    return saveSettings({{"panel.title", page.title},
                         {"panel.text", page.text},
                         {"panel.link", page.link},
                         {"panel.linkText", page.linkText}},
                        error);
}

}  // namespace villa_server
