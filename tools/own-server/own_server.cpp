#include "own-server/own_server.h"

#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace own_server {

namespace {

std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

// A body that starts like the real thing and breaks off.
constexpr const char* kBrokenAnswer = "{\"apply\": \"0\", \"tenjin\": ";
constexpr const char* kBrokenPage = "<html><head><title>More escapes";

}  // namespace

std::string panelHtml(const PanelPage& page) {
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(page.title) +
           "</title></head>\n<body>\n<p>" + escapeHtml(page.text) + "</p>\n<p><a href=\"" + escapeHtml(page.link) +
           "\">" + escapeHtml(page.linkText) + "</a></p>\n</body></html>\n";
}

struct OwnServer::Impl {
    LogSink log;
    std::mutex logMutex;
    std::string host;  // as bound; the config's host may not change afterwards
    mutable std::mutex mutex;  // guards the members below
    ServerConfig config;
    std::vector<RequestRecord> records;
    bool stopping = false;
    std::condition_variable stopped;

    // Set by start and stop, before and after serving.
    httplib::Server server;
    std::thread thread;
    int downSocket = -1;
    int port = 0;
    bool started = false;

    void write(const std::string& line) {
        std::lock_guard lock(logMutex);
        if (log) log(line);
    }

    // Waits out a slow answer; false when the server is stopping meanwhile.
    bool waitSlow(double seconds) {
        std::unique_lock lock(mutex);
        return !stopped.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
    }

    size_t received(const httplib::Request& req, ServerConfig& snapshot) {
        std::lock_guard lock(mutex);
        snapshot = config;
        records.push_back({req.method, req.target, req.path, 0, {}});
        write(req.method + " " + req.target);
        return records.size() - 1;
    }

    void answered(size_t index, int status, const std::string& what) {
        std::lock_guard lock(mutex);
        RequestRecord& r = records[index];
        r.status = status;
        r.answered = what;
        write("  -> " + std::to_string(status) + " " + what + " (" + r.target + ")");
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        ServerConfig cfg;
        const size_t index = received(req, cfg);
        const bool install = req.path == "/app/" + cfg.appName + "/init_android.php";
        const bool panel = req.path == kPanelPath;
        if (!install && !panel) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            answered(index, 404, "not found");
            return;
        }
        const PageConfig& page = install ? cfg.install : cfg.panel;
        if (page.slowSeconds > 0 && !waitSlow(page.slowSeconds)) {
            res.status = 503;
            answered(index, 503, "stopped while answering slowly");
            return;
        }
        switch (page.fault) {
            case Fault::Http500:
                res.status = 500;
                res.set_content("Internal Server Error\n", "text/plain");
                answered(index, 500, "fault 500");
                return;
            case Fault::EmptyBody:
                res.status = 200;
                res.set_content("", install ? "application/json" : "text/html");
                answered(index, 200, "fault empty");
                return;
            case Fault::MalformedJson:
                res.status = 200;
                res.set_content(install ? kBrokenAnswer : kBrokenPage, install ? "application/json" : "text/html");
                answered(index, 200, "fault malformed");
                return;
            case Fault::None:
                break;
        }
        res.status = 200;
        if (install) {
            res.set_content(cfg.answer.dump(), "application/json");
            answered(index, 200, "answer " + cfg.answer.dump());
        } else {
            res.set_content(panelHtml(cfg.page), "text/html; charset=utf-8");
            answered(index, 200, "panel page");
        }
    }

    // A port bound but never listened on: every connection is refused at once.
    bool bindDown(const std::string& host, int wanted, std::string& error) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (int rc = getaddrinfo(host.c_str(), std::to_string(wanted).c_str(), &hints, &found); rc != 0) {
            error = "cannot resolve " + host + ": " + gai_strerror(rc);
            return false;
        }
        for (addrinfo* a = found; a; a = a->ai_next) {
            int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
            if (fd < 0) continue;
            if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0) {
                sockaddr_storage bound{};
                socklen_t len = sizeof(bound);
                ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
                port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                   : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
                downSocket = fd;
                break;
            }
            ::close(fd);
        }
        freeaddrinfo(found);
        if (downSocket < 0) error = "cannot bind " + host + ":" + std::to_string(wanted) + ": " + std::strerror(errno);
        return downSocket >= 0;
    }
};

OwnServer::OwnServer(ServerConfig config, LogSink log) : impl_(std::make_unique<Impl>()) {
    impl_->host = config.host;
    impl_->config = std::move(config);
    impl_->log = std::move(log);
    // Without the library's default port sharing, a second server on a port in use fails to
    // start instead of quietly taking half of the requests.
    impl_->server.set_socket_options([](int sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) {
        impl->serve(req, res);
    });
}

OwnServer::~OwnServer() { stop(); }

bool OwnServer::start(std::string& error) {
    Impl& s = *impl_;
    if (s.started) {
        error = "the server is already started";
        return false;
    }
    const std::string& host = s.host;
    const int wanted = s.config.port;
    if (s.config.down) {
        if (!s.bindDown(host, wanted, error)) return false;
        s.started = true;
        s.write("down: " + baseUrl() + " is bound but never accepts, so every connection is refused");
        return true;
    }
    s.port = wanted == 0 ? s.server.bind_to_any_port(host) : (s.server.bind_to_port(host, wanted) ? wanted : -1);
    if (s.port <= 0) {
        error = "cannot listen on " + host + ":" + std::to_string(wanted);
        return false;
    }
    s.thread = std::thread([&server = s.server] { server.listen_after_bind(); });
    // A stop before the loop runs would be missed and leave the loop running for good.
    while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.started = true;
    s.write("listening on " + baseUrl());
    return true;
}

void OwnServer::stop() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.stopped.notify_all();
    if (s.thread.joinable()) {
        s.server.stop();
        s.thread.join();
    }
    if (s.downSocket >= 0) {
        ::close(s.downSocket);
        s.downSocket = -1;
    }
}

int OwnServer::port() const { return impl_->port; }

std::string OwnServer::baseUrl() const {
    const std::string& host = impl_->host;
    bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port);
}

std::string OwnServer::installPath() const {
    std::lock_guard lock(impl_->mutex);
    return "/app/" + impl_->config.appName + "/init_android.php";
}

void OwnServer::setConfig(const ServerConfig& config) {
    std::lock_guard lock(impl_->mutex);
    ServerConfig next = config;
    next.host = impl_->host;
    next.port = impl_->config.port;
    next.down = impl_->config.down;
    impl_->config = std::move(next);
}

std::vector<RequestRecord> OwnServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->records;
}

}  // namespace own_server
