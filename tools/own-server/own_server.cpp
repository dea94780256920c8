/*
 * Answers requests from a configuration and keeps a record of each. The network calls serve() on
 * its worker threads; serve() gets a copy of the configuration and a record number from
 * received(), chooses the answer and sends it through answered(), which completes the record. One
 * mutex guards the configuration, the records and the stop flag, and it is not held while an
 * answer is chosen or delayed. A server configured as down only binds a socket and leaves the
 * network unstarted.
 */
#include "own-server/own_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "villa-server/event_server.h"

namespace own_server {

namespace {

// A body that starts like the real thing and breaks off.
constexpr const char* kBrokenAnswer = "{\"apply\": \"0\", \"tenjin\": ";
constexpr const char* kBrokenPage = "<html><head><title>More escapes";

villa_server::Response answer(int status, std::string body, const std::string& type, std::string note) {
    villa_server::Response r;
    r.status = status;
    r.body = std::move(body);
    // An empty type leaves the header out, as for the answer given when stopping.
    if (!type.empty()) r.set("Content-Type", type);
    r.note = std::move(note);
    return r;
}

}  // namespace

struct OwnServer::Impl {
    std::string host;          // as bound; the config's host may not change afterwards
    mutable std::mutex mutex;  // guards the members below
    ServerConfig config;
    std::deque<RequestRecord> records;
    size_t dropped = 0;  // records let go of, oldest first
    // Never set back to false, so a slow answer that begins after stop() ends its wait at once.
    bool stopping = false;
    std::condition_variable stopped;

    std::unique_ptr<villa_server::EventServer> network;
    // -1 when no socket is held.
    int downSocket = -1;
    // 0 until start() succeeds.
    int port = 0;
    bool started = false;
    const villa_server::CrossOrigin anyOrigin{{"*"}};

    // Waits out a slow answer; false when the server is stopping meanwhile.
    bool waitSlow(double seconds) {
        std::unique_lock lock(mutex);
        // The lock is released during the wait, so other requests and setConfig() can go on.
        // wait_for gives the value of stopping at the end, which is false when the full time has
        // passed.
        return !stopped.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping; });
    }

    // Returns the request's running number since the start, not its place in the deque, because
    // places shift when old records are dropped.
    size_t received(const villa_server::Request& req, ServerConfig& snapshot) {
        std::lock_guard lock(mutex);
        snapshot = config;
        records.push_back({req.method, req.target, req.path, 0, {}});
        if (records.size() > kKeptRequests) {
            records.pop_front();
            ++dropped;
        }
        // The 10001st request pushes out the first: dropped is 1, 10000 records remain and the
        // result is 10000.
        return dropped + records.size() - 1;
    }

    villa_server::Response answered(const villa_server::Request& req, size_t index, villa_server::Response r) {
        std::lock_guard lock(mutex);
        // The record may have been dropped while a slow answer waited. Otherwise index 10000 with
        // 1 dropped is at place 9999.
        if (index >= dropped) {
            RequestRecord& record = records[index - dropped];
            record.status = r.status;
            record.answered = r.note;
        }
        // Tests run the browser build on pages of any port or host: the stand-in lets all read it.
        anyOrigin.allow(req, r);
        return r;
    }

    villa_server::Response serve(const villa_server::Request& req) {
        ServerConfig cfg;
        // From here on only the copy is used, so a setConfig() during a slow answer does not
        // change that answer.
        const size_t index = received(req, cfg);
        const bool install = req.path == villa_server::installPath(cfg.appName);
        const bool panel = req.path == kPanelPath;
        if (!install && !panel) return answered(req, index, answer(404, "not found\n", "text/plain", "not found"));
        // Preflight requests are answered before delays and faults, so these strike only the real
        // request that follows.
        if (req.method == "OPTIONS") return answered(req, index, anyOrigin.preflight(req));
        const PageConfig& page = install ? cfg.install : cfg.panel;
        // The delay comes before the fault, so the two can be combined, for instance as a slow
        // 500.
        if (page.slowSeconds > 0 && !waitSlow(page.slowSeconds))
            return answered(req, index, answer(503, "", "", "stopped while answering slowly"));
        const std::string type = install ? "application/json" : "text/html";
        switch (page.fault) {
            case Fault::Http500:
                return answered(req, index, answer(500, "Internal Server Error\n", "text/plain", "fault 500"));
            case Fault::EmptyBody: return answered(req, index, answer(200, "", type, "fault empty"));
            case Fault::MalformedJson:
                return answered(req, index,
                                answer(200, install ? kBrokenAnswer : kBrokenPage, type, "fault malformed"));
            case Fault::None: break;
        }
        if (install) return answered(req, index, answer(200, cfg.answer.dump(), type, "answer " + cfg.answer.dump()));
        return answered(req, index, answer(200, panelHtml(cfg.page), "text/html; charset=utf-8", "panel page"));
    }

    // A port bound but never listened on: every connection is refused at once.
    bool bindDown(const std::string& host, int wanted, std::string& error) {
        addrinfo hints{};
        // The host may resolve to IPv4 and IPv6 addresses; the loop takes the first that can be
        // bound.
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
                // When port 0 was asked for, the system chose one, so the actual number is read
                // back from the socket.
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
    // Host and port are copied before the configuration is moved from further down.
    impl_->host = config.host;
    villa_server::EventServer::Options network;
    network.host = config.host;
    network.port = config.port;
    // Slow answers hold a worker each while they wait; tests ask for a few at once.
    network.workers = 8;
    impl_->config = std::move(config);
    // The handler keeps a plain pointer to Impl, which stays valid because Impl lives on the heap
    // and is not replaced.
    impl_->network = std::make_unique<villa_server::EventServer>(
        network, [impl = impl_.get()](const villa_server::Request& req) { return impl->serve(req); }, std::move(log));
}

OwnServer::~OwnServer() { stop(); }

bool OwnServer::start(std::string& error) {
    Impl& s = *impl_;
    // stop() does not reset this flag, so an object can be started only once.
    if (s.started) {
        error = "the server is already started";
        return false;
    }
    if (s.config.down) {
        if (!s.bindDown(s.host, s.config.port, error)) return false;
        s.started = true;
        return true;
    }
    if (!s.network->start(error)) return false;
    // Asked of the network, since the configured port may be 0 for a free one.
    s.port = s.network->port();
    s.started = true;
    return true;
}

void OwnServer::stop() {
    Impl& s = *impl_;
    {
        // Changed under the lock: otherwise a worker that had just checked the flag, but was not
        // yet asleep, could miss the wake-up.
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.stopped.notify_all();
    // Comes after the wake-up, so that workers held by slow answers are already on their way out.
    s.network->stop();
    if (s.downSocket >= 0) {
        ::close(s.downSocket);
        // Keeps a second stop(), such as the destructor's, from closing a descriptor number that
        // may by then belong to something else.
        s.downSocket = -1;
    }
}

int OwnServer::port() const { return impl_->port; }

// Holds port 0 until start() has succeeded, so ask for it afterwards.
std::string OwnServer::baseUrl() const { return villa_server::baseUrlOf(impl_->host, impl_->port, false); }

std::string OwnServer::installPath() const {
    // setConfig() may change the name meanwhile, so the path is built under the lock.
    std::lock_guard lock(impl_->mutex);
    return villa_server::installPath(impl_->config.appName);
}

void OwnServer::setConfig(const ServerConfig& config) {
    std::lock_guard lock(impl_->mutex);
    ServerConfig next = config;
    // These three describe what was bound at the start, so the caller's values for them are
    // ignored.
    next.host = impl_->host;
    next.port = impl_->config.port;
    next.down = impl_->config.down;
    impl_->config = std::move(next);
}

std::vector<RequestRecord> OwnServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    // A copy, oldest first, that the caller can go through while more requests arrive.
    return {impl_->records.begin(), impl_->records.end()};
}

}  // namespace own_server
