// Where the server keeps what it is told and what it answers: the install reports, the
// answer's members and the panel page. One store over either back end: an SQLite file or a
// PostgreSQL server, with the same schema and the same migrations.
//
//   auto store = ReportStore::openSqlite("villa-server.db", error);
//   store->addReport(report, error);   // true: the report is on disk
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "villa-server/panel_page.h"
#include "villa-server/sql_connection.h"

namespace villa_server {

struct InstallReport {
    int64_t time = 0;  // seconds since 1970, UTC
    std::string app, version, platform, language, bundle;
    bool firstLaunch = false;
};

enum class Dimension { Version, Platform, Language };
const char* dimensionName(Dimension d);

struct DailyCount {
    std::string day;  // "YYYY-MM-DD", UTC
    std::string key;  // the version, platform or language
    int64_t count = 0;
};

// "YYYY-MM-DD" of a time in seconds since 1970, UTC.
std::string utcDay(int64_t time);

class ReportStore {
public:
    // Opens the back end and brings its schema up to date.
    static std::unique_ptr<ReportStore> openSqlite(const std::string& path, std::string& error);
    static std::unique_ptr<ReportStore> openPostgres(const std::string& conninfo, int connections, std::string& error);

    // Committed when it returns true.
    bool addReport(const InstallReport& report, std::string& error);
    // Reports per day and key from `fromDay` on, ordered by day and key.
    bool dailyCounts(Dimension by, const std::string& fromDay, std::vector<DailyCount>& out, std::string& error);
    bool reportCount(int64_t& out, std::string& error);

    // The answer's members as stored, over the initial ones.
    bool answer(std::map<std::string, std::string>& out, std::string& error);
    bool saveAnswer(const std::map<std::string, std::string>& answer, std::string& error);
    bool panelPage(PanelPage& out, std::string& error);
    bool savePanelPage(const PanelPage& page, std::string& error);

    int schemaVersion() const { return schemaVersion_; }
    const std::string& backEnd() const { return backEnd_; }

private:
    using Connect = std::function<std::unique_ptr<SqlConnection>(std::string&)>;
    ReportStore(std::string backEnd, Connect connect, int connections);
    bool open(std::string& error);
    bool migrate(SqlConnection& db, std::string& error);
    bool saveSettings(const std::map<std::string, std::string>& values, std::string& error);
    bool settings(const std::string& prefix, std::map<std::string, std::string>& out, std::string& error);

    // Runs `work` on a connection of the pool, inside a transaction when asked.
    bool with(bool transaction, const std::function<bool(SqlConnection&, std::string&)>& work, std::string& error);

    std::string backEnd_;
    Connect connect_;
    int size_;
    int schemaVersion_ = 0;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<SqlConnection>> idle_;
};

}  // namespace villa_server
