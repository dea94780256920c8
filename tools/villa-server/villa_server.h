// The studio's server: the game's install report (stored, then answered with the switches
// and limits kept in the store), the own-company panel page, and the admin pages.
//
//   VillaServer server(options, store, log);
//   server.start(error);
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "villa-server/admin_pages.h"
#include "villa-server/cross_origin.h"
#include "villa-server/event_server.h"
#include "villa-server/report_store.h"

namespace villa_server {

// "/app/" + app + "/init_android.php"
std::string installPath(const std::string& appName);
constexpr const char* kPanelPath = "/app/zentads.php";

// What an install report's query says; `time` is left for the caller.
InstallReport reportFromQuery(const std::string& appName, const std::string& query);

class VillaServer {
public:
    struct Options {
        EventServer::Options network;
        std::string appName = "ensarvenna";
        std::string passwordHash;  // empty: no login is possible
        // The web pages that may read the report's answer and the panel page (see CrossOrigin).
        std::vector<std::string> allowedOrigins;
        AdminPages::Now now;  // empty: the system clock
    };

    VillaServer(Options options, ReportStore& store, EventServer::LogSink log);
    bool start(std::string& error);
    void stop();
    int port() const;
    // "http://HOST:PORT" or "https://..."
    std::string baseUrl() const;

    Response handle(const Request& request);

private:
    Response installReport(const Request& request);
    Response panel(const Request& request);

    Options options_;
    CrossOrigin crossOrigin_;
    ReportStore& store_;
    AdminPages admin_;
    EventServer network_;
};

// "http[s]://HOST:PORT", with brackets round an IPv6 host.
std::string baseUrlOf(const std::string& host, int port, bool tls);

}  // namespace villa_server
