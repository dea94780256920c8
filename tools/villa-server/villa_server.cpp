/*
 * Routes each request to the install report, the panel page or the admin pages, and builds the
 * first two answers itself. The network layer calls handle() through the callback given in the
 * constructor; handle() picks the route by path, then by method, and adds the cross-origin headers
 * to what the two public pages return. Both of those read the store on each request, so a saved
 * change shows in the next answer.
 */
#include "villa-server/villa_server.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "villa-server/panel_page.h"

namespace villa_server {

namespace {

int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reports carry short words; a longer one is kept cut, not refused, so the install still counts.
std::string field(const std::map<std::string, std::string>& query, const char* name) {
    auto it = query.find(name);
    // A missing value reads as empty; one of 70 bytes keeps its first 64.
    return it == query.end() ? std::string() : it->second.substr(0, 64);
}

}  // namespace

std::string installPath(const std::string& appName) { return "/app/" + appName + "/init_android.php"; }

InstallReport reportFromQuery(const std::string& appName, const std::string& query) {
    // The game does not escape its values, so they are read as they come.
    auto q = parseForm(query);
    InstallReport r;
    r.app = appName;
    r.version = field(q, "version");
    r.platform = field(q, "os");
    r.language = field(q, "lang");
    r.bundle = field(q, "bundle");
    // Exactly "1" counts; a missing or other value means it is not a first launch.
    r.firstLaunch = field(q, "installsend") == "1";
    return r;
}

std::string baseUrlOf(const std::string& host, int port, bool tls) {
    bool ipv6 = host.find(':') != std::string::npos;
    return std::string(tls ? "https://" : "http://") + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

// Members are initialised in the order they are declared. options_ comes first, with its clock
// filled in, because the others read it; network_ comes last because its callback uses the rest.
// The store is held by reference and must outlive the server.
VillaServer::VillaServer(Options options, ReportStore& store, EventServer::LogSink log)
    : options_([&] {
          if (!options.now) options.now = systemNow;
          return std::move(options);
      }()),
      crossOrigin_(options_.allowedOrigins),
      store_(store),
      admin_(store, options_.passwordHash, options_.now),
      network_(
          options_.network, [this](const Request& r) { return handle(r); }, std::move(log)) {}

bool VillaServer::start(std::string& error) { return network_.start(error); }
void VillaServer::stop() { network_.stop(); }
int VillaServer::port() const { return network_.port(); }
std::string VillaServer::baseUrl() const { return baseUrlOf(options_.network.host, network_.port(), network_.tls()); }

Response VillaServer::handle(const Request& request) {
    const bool report = request.path == installPath(options_.appName);
    if (report || request.path == kPanelPath) {
        // Comes before the method check, which would answer a preflight with 405.
        if (request.method == "OPTIONS") return crossOrigin_.preflight(request);
        if (request.method != "GET") {
            Response r = Response::text(405, "method not allowed\n", "method not allowed");
            r.set("Allow", "GET, OPTIONS");
            return r;
        }
        // The browser build reads both: the answer, and the panel page to know it loaded.
        Response r = report ? installReport(request) : panel(request);
        // Applied to the 503 answers too, so an allowed page can read a failure as well.
        crossOrigin_.allow(request, r);
        return r;
    }
    // "/admin" and what lies under "/admin/" match; "/administrator" goes on to the 404.
    if (request.path == "/admin" || request.path.rfind("/admin/", 0) == 0) return admin_.handle(request);
    return Response::text(404, "not found\n", "not found");
}

Response VillaServer::installReport(const Request& request) {
    InstallReport report = reportFromQuery(options_.appName, request.query);
    report.time = options_.now();
    std::string error;
    // Answered only once it is kept: a game that got its answer has been counted.
    if (!store_.addReport(report, error)) {
        return Response::text(503, "try again later\n", "report not stored: " + error);
    }
    std::map<std::string, std::string> answer;
    // The report is already committed here, so a 503 from this step does not take it back.
    if (!store_.answer(answer, error)) {
        return Response::text(503, "try again later\n", "answer not read: " + error);
    }
    Response r;
    // Gives one JSON object whose values are all strings, with its keys in sorted order.
    r.body = nlohmann::json(answer).dump();
    r.set("Content-Type", "application/json");
    // An answer served from a cache would leave that launch's report unsent.
    r.set("Cache-Control", "no-store");
    r.note = report.firstLaunch ? "report stored (first launch)" : "report stored";
    return r;
}

Response VillaServer::panel(const Request&) {
    PanelPage page;
    std::string error;
    if (!store_.panelPage(page, error))
        return Response::text(503, "try again later\n", "panel page not read: " + error);
    Response r;
    r.body = panelHtml(page);
    r.set("Content-Type", "text/html; charset=utf-8");
    r.note = "panel page";
    return r;
}

}  // namespace villa_server
