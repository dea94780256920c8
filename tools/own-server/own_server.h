// Our server in its test mode, small enough to run inside a test: it answers the game's
// install report and serves the ad panel page as the configuration says (presets, faults,
// slow answers) instead of from its store, and keeps the most recent requests for the test to
// look at. The network side is the real server's.
//
//   own_server::OwnServer server(config);
//   server.start(error);                 // on 127.0.0.1, a free port unless one is set
//   settings.set("SERVER_URL", server.baseUrl());
//   ... server.requests() ...
//
// Requests are served on the server's own threads; a slow answer waits without holding up
// the others, and stopping cuts the wait short.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "own-server/server_config.h"
#include "villa-server/villa_server.h"

namespace own_server {

struct RequestRecord {
    std::string method;
    std::string target;  // path and query, as received
    std::string path;
    int status = 0;        // 0 until answered
    std::string answered;  // what went back: "answer", "panel page", a fault, "not found"
};

class OwnServer {
public:
    using LogSink = std::function<void(const std::string& line)>;

    explicit OwnServer(ServerConfig config, LogSink log = {});
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Binds the port and serves (or, when down, binds and never accepts); false and why on failure.
    bool start(std::string& error);
    void stop();
    int port() const;
    // "http://HOST:PORT"
    std::string baseUrl() const;
    std::string installPath() const;
    static constexpr const char* kPanelPath = villa_server::kPanelPath;
    // How many of the latest requests requests() keeps.
    static constexpr size_t kKeptRequests = 10000;

    // New answers and faults for the requests to come; host, port and down stay as started.
    void setConfig(const ServerConfig& config);
    std::vector<RequestRecord> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

using villa_server::panelHtml;

}  // namespace own_server
