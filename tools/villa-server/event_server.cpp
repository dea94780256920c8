/*
 * Runs an HTTP or HTTPS server on one epoll thread and a pool of worker threads. The network
 * thread accepts sockets, collects bytes until a request is whole and queues it as a Job; a worker
 * runs the handler, puts the result in done and wakes the network thread through an eventfd, which
 * then writes the answer. Connections belong to the network thread alone, so only the two queues
 * need a mutex. Each connection moves from Reading to Busy to Writing and back, and drive is the
 * one place that carries it through these phases.
 */
#include "villa-server/event_server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "villa-server/request_log.h"

namespace villa_server {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string peerName(const sockaddr_storage& addr) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (addr.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
    else if (addr.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
    return text;
}

// Takes the earliest error off OpenSSL's queue for this thread; the default text stands when the
// queue is empty.
std::string sslError() {
    unsigned long e = ERR_get_error();
    char text[256] = "unknown TLS error";
    if (e) ERR_error_string_n(e, text, sizeof text);
    return text;
}

// Reading waits for a whole request, Busy means a worker has it, and Writing sends the answer.
// While Busy, a connection has no deadline and is not closed by the loop, so a worker's result
// finds it still there.
enum class Phase { Reading, Busy, Writing };

struct Connection {
    uint64_t id = 0;
    int fd = -1;
    SSL* ssl = nullptr;
    std::string peer;
    Phase phase = Phase::Reading;
    bool idle = true;  // no byte of the next request yet
    // Covers the phase as a whole. It is not moved on by each byte, so a client that sends or
    // reads slowly cannot stretch it.
    Clock::time_point deadline;
    Clock::time_point waitingSince;  // for the request now being read
    std::string in;
    std::string out;
    size_t written = 0;
    bool closeAfterWrite = false;
    int served = 0;

    // SSL_set_fd leaves the descriptor in the caller's hands, so SSL_free does not close it and it
    // is closed here.
    ~Connection() {
        if (ssl) SSL_free(ssl);
        if (fd >= 0) ::close(fd);
    }
};

// Carries both the descriptor and the id because the kernel reuses descriptor numbers: a result
// for id 5 on descriptor 9 must not reach id 8 that later got descriptor 9. The worker gets no
// pointer to the Connection, which belongs to the network thread.
struct Job {
    uint64_t id;
    int fd;
    Request request;
    Clock::time_point started;
};

struct Done {
    uint64_t id;
    int fd;
    std::string method, target, peer;
    bool keepAlive;
    Response response;
    Clock::time_point started;
};

}  // namespace

struct EventServer::Impl {
    Options options;
    Handler handler;
    LogSink log;
    SSL_CTX* tlsContext = nullptr;
    int listenFd = -1, epollFd = -1, wakeFd = -1;
    int boundPort = 0;
    std::atomic<bool> running{false};
    std::thread loopThread;
    std::vector<std::thread> workers;
    uint64_t nextId = 1;
    std::unordered_map<int, std::unique_ptr<Connection>> connections;  // network thread only

    std::mutex jobMutex;
    std::condition_variable jobReady;
    std::deque<Job> jobs;
    // Guarded by jobMutex like jobs, so a worker cannot miss the change between testing it and
    // going to sleep.
    bool workersStopping = false;
    std::mutex doneMutex;
    std::vector<Done> done;

    ~Impl() {
        if (tlsContext) SSL_CTX_free(tlsContext);
        for (int fd : {listenFd, epollFd, wakeFd})
            if (fd >= 0) ::close(fd);
    }

    // Hides the system call of the same name inside Impl, which is why the eventfd writes are
    // spelled ::write. It is called on the network thread only, so lines do not overlap.
    void write(const std::string& line) {
        if (log) log(line);
    }

    bool setUpTls(std::string& error) {
        tlsContext = SSL_CTX_new(TLS_server_method());
        if (!tlsContext) {
            error = "cannot make a TLS context: " + sslError();
            return false;
        }
        SSL_CTX_set_min_proto_version(tlsContext, TLS1_2_VERSION);
        // Partial writes let SSL_write report progress after a part of the data, which
        // writeAvailable adds to written. The second mode lets a repeated write come from another
        // buffer address.
        SSL_CTX_set_mode(tlsContext, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        if (SSL_CTX_use_certificate_chain_file(tlsContext, options.certFile.c_str()) != 1) {
            error = "cannot read the certificate " + options.certFile + ": " + sslError();
            return false;
        }
        if (SSL_CTX_use_PrivateKey_file(tlsContext, options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(tlsContext) != 1) {
            error = "cannot use the key " + options.keyFile + ": " + sslError();
            return false;
        }
        return true;
    }

    // Tries each address the host resolves to and keeps the first that can be bound and listened
    // on. If none can, error carries the reason of the last failed bind or listen.
    bool bindAndListen(std::string& error) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE;
        addrinfo* found = nullptr;
        if (int rc = getaddrinfo(options.host.c_str(), std::to_string(options.port).c_str(), &hints, &found); rc != 0) {
            error = "cannot resolve " + options.host + ": " + gai_strerror(rc);
            return false;
        }
        std::string why = "no address";
        for (addrinfo* a = found; a && listenFd < 0; a = a->ai_next) {
            int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0) continue;
            // Lets a restarted server take the port while connections of the previous run are
            // still in TIME_WAIT.
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, 1024) == 0) {
                listenFd = fd;
                break;
            }
            // Read before the close below, which may change errno.
            why = std::strerror(errno);
            ::close(fd);
        }
        freeaddrinfo(found);
        if (listenFd < 0) {
            error = "cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " + why;
            return false;
        }
        // With port 0 the kernel picks the port, so the real number has to be asked for after the
        // bind.
        sockaddr_storage bound{};
        socklen_t len = sizeof bound;
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &len);
        boundPort = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                                : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        return true;
    }

    // ------------------------------------------------------------ workers

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobMutex);
                jobReady.wait(lock, [&] { return workersStopping || !jobs.empty(); });
                // Tested before the queue is looked at, so jobs still waiting at shutdown are
                // dropped and not run.
                if (workersStopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Done d{
                job.id, job.fd,     job.request.method, job.request.target, job.request.peer, job.request.keepAlive(),
                {},     job.started};
            // The handler runs with no lock held, so several workers can be in it at once. A
            // standard exception becomes a 500 answer whose details go to the log note and not to
            // the client.
            try {
                d.response = handler(job.request);
            } catch (const std::exception& e) {
                d.response = Response::text(500, "internal error\n", std::string("internal error: ") + e.what());
            }
            {
                std::lock_guard lock(doneMutex);
                done.push_back(std::move(d));
            }
            // The result must already be in done, or the network thread could wake, find nothing
            // and go back to sleep. Several writes before one read simply add up in the eventfd.
            uint64_t one = 1;
            [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
        }
    }

    // ------------------------------------------------------------ the network thread

    void closeConnection(Connection& c) {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, c.fd, nullptr);
        // Any reference to the connection is dead after this, so callers of closeConnection, and
        // of drive, which may call it, must not touch theirs again.
        connections.erase(c.fd);  // destroys c
    }

    // The connection that has waited longest for its request, to make room for a new one: a
    // client that keeps its connection busy is never the one let go.
    Connection* oldestWaiting() {
        Connection* oldest = nullptr;
        for (auto& [fd, c] : connections)
            if (c->phase == Phase::Reading && (!oldest || c->waitingSince < oldest->waitingSince)) oldest = c.get();
        // Null when no connection is in Reading; acceptAll then closes the newcomer instead.
        return oldest;
    }

    void acceptAll() {
        for (;;) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // EAGAIN, or a connection that went away meanwhile
            if (static_cast<int>(connections.size()) >= options.limits.connections) {
                Connection* victim = oldestWaiting();
                if (!victim) {
                    ::close(fd);
                    continue;
                }
                closeConnection(*victim);
            }
            int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto c = std::make_unique<Connection>();
            c->id = nextId++;
            c->fd = fd;
            c->peer = peerName(addr);
            c->deadline = after(options.limits.requestSeconds);  // a handshake counts as part of the first request
            c->waitingSince = Clock::now();
            if (tlsContext) {
                c->ssl = SSL_new(tlsContext);
                SSL_set_fd(c->ssl, fd);
                SSL_set_accept_state(c->ssl);
            }
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
            ev.data.fd = fd;
            ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev);
            // Taken before the move empties c. The object stays at the same heap address, so the
            // reference holds until drive closes the connection.
            Connection& ref = *c;
            connections.emplace(fd, std::move(c));
            drive(ref);
        }
    }

    // Reads what has arrived; false when the connection is finished (closed, failed).
    bool readAvailable(Connection& c) {
        // The largest request the limits allow, with 4 bytes for the blank line. A buffer this
        // full always gives parse either a whole request or a refusal, so reading never stops with
        // the connection still waiting for data. The last read may overshoot by up to one buffer.
        const size_t cap = options.limits.requestLine + options.limits.headerBytes + options.limits.body + 4;
        char buffer[16384];
        // Events are edge-triggered, so the socket has to be read until it has no more, or no new
        // event would announce what is left.
        while (c.in.size() < cap) {
            ssize_t n;
            if (c.ssl) {
                n = SSL_read(c.ssl, buffer, sizeof buffer);
                if (n <= 0) {
                    int e = SSL_get_error(c.ssl, static_cast<int>(n));
                    // Either direction can block a read, because a TLS handshake also writes. Both
                    // kinds of event are registered, so drive is called again when the socket is
                    // ready.
                    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
                    ERR_clear_error();
                    return false;
                }
            } else {
                n = ::recv(c.fd, buffer, sizeof buffer, 0);
                if (n == 0) return false;
                if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            // The first byte of a request replaces the longer or shorter wait of an idle
            // connection with the time limit for one request. Handshake bytes do not count here,
            // since SSL_read returns no data for them.
            if (c.idle) {
                c.idle = false;
                c.deadline = after(options.limits.requestSeconds);
            }
            c.in.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    // True also when the socket is full for now, so drive compares written with the size of out to
    // see whether the answer is complete.
    bool writeAvailable(Connection& c) {
        while (c.written < c.out.size()) {
            const char* data = c.out.data() + c.written;
            const size_t left = c.out.size() - c.written;
            ssize_t n;
            if (c.ssl) {
                // SSL_write takes its length as an int, so one call is held to 1 MiB. The repeated
                // call after a full socket has the same data and length, as OpenSSL demands.
                n = SSL_write(c.ssl, data, static_cast<int>(std::min<size_t>(left, 1 << 20)));
                if (n <= 0) {
                    int e = SSL_get_error(c.ssl, static_cast<int>(n));
                    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return true;
                    ERR_clear_error();
                    return false;
                }
            } else {
                n = ::send(c.fd, data, left, MSG_NOSIGNAL);
                if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            c.written += static_cast<size_t>(n);
        }
        return true;
    }

    void respond(Connection& c, std::string bytes, bool closeAfter) {
        c.out = std::move(bytes);
        c.written = 0;
        c.closeAfterWrite = closeAfter;
        c.phase = Phase::Writing;
        c.deadline = after(options.limits.requestSeconds);
    }

    // The first line of what a client sent, for the log of a request that never became one.
    static std::string firstLine(const std::string& in) {
        // Without a line end, find gives npos and the minimum falls back to 200 characters.
        return escapeForLog(std::string_view(in).substr(0, std::min(in.find("\r\n"), size_t{200})));
    }

    // Answers without a worker. The connection is closed afterwards because the place where a next
    // request would begin is not known.
    void refuse(Connection& c, int status, const std::string& why) {
        write(c.peer + " \"" + firstLine(c.in) + "\" " + std::to_string(status) + " " + why);
        Response r = Response::text(status, std::string(reasonPhrase(status)) + "\n");
        respond(c, serialize(r, false), true);
    }

    // Turns what has been read into a request for the workers, or a refusal.
    void parse(Connection& c) {
        if (c.in.empty()) return;
        Request request;
        HeadResult head = parseHead(c.in, options.limits, request);
        if (head.state == HeadState::Bad) return refuse(c, head.status, head.why);
        // Nothing is taken from c.in until the body is whole; the next read appends to it and the
        // head is parsed again from the start.
        if (head.state == HeadState::Incomplete || c.in.size() < head.headLength + head.bodyLength) return;
        request.body = c.in.substr(head.headLength, head.bodyLength);
        // What remains is the start of a request the client sent without waiting. It stays in the
        // buffer until this answer has been written.
        c.in.erase(0, head.headLength + head.bodyLength);
        request.peer = c.peer;
        request.tls = c.ssl != nullptr;
        c.phase = Phase::Busy;
        {
            std::lock_guard lock(jobMutex);
            // The time starts here, so the logged duration includes waiting in the queue as well
            // as the handler.
            jobs.push_back({c.id, c.fd, std::move(request), Clock::now()});
        }
        jobReady.notify_one();
    }

    // Carries a connection as far as it can go without waiting. It returns when the socket has
    // nothing more to give or take, when a worker has the request, or when the connection was
    // closed. Events that arrive while Busy are ignored, which loses nothing because the next pass
    // through Reading tries the socket again.
    void drive(Connection& c) {
        for (;;) {
            if (c.phase == Phase::Reading) {
                if (!readAvailable(c)) return closeConnection(c);
                parse(c);
                if (c.phase == Phase::Reading) return;
            }
            if (c.phase == Phase::Busy) return;
            if (c.phase == Phase::Writing) {
                if (!writeAvailable(c)) return closeConnection(c);
                if (c.written < c.out.size()) return;
                if (c.closeAfterWrite) return closeConnection(c);
                c.out.clear();
                c.phase = Phase::Reading;
                c.waitingSince = Clock::now();
                // With bytes of a following request already in the buffer, the connection is not
                // idle and gets the request time limit; the loop then parses them at once, without
                // waiting for an event.
                c.idle = c.in.empty();
                c.deadline = after(c.idle ? options.limits.keepAliveSeconds : options.limits.requestSeconds);
            }
        }
    }

    void finish(Done& d) {
        const auto ms = std::chrono::duration<double, std::milli>(Clock::now() - d.started).count();
        char took[32];
        std::snprintf(took, sizeof took, " %.1fms", ms);
        write(d.peer + " \"" + escapeForLog(d.method) + " " + escapeForLog(d.target) + "\" " +
              std::to_string(d.response.status) + (d.response.note.empty() ? "" : " " + escapeForLog(d.response.note)) +
              took);
        auto it = connections.find(d.fd);
        if (it == connections.end() || it->second->id != d.id) return;  // the client went away
        Connection& c = *it->second;
        ++c.served;
        // The count already includes this answer: with a limit of 100, the hundredth answer
        // announces the close.
        bool keep = d.keepAlive && c.served < options.limits.requestsPerConnection;
        respond(c, serialize(d.response, keep), !keep);
        drive(c);
    }

    void sweep() {
        const auto now = Clock::now();
        // Gathered first, because closing a connection erases it from the map and would upset the
        // loop over it.
        std::vector<Connection*> late;
        for (auto& [fd, c] : connections)
            if (c->phase != Phase::Busy && c->deadline <= now) late.push_back(c.get());
        for (Connection* c : late) {
            // Only a client that has begun a request is told 408. One that has sent nothing, or
            // has not finished its handshake, is closed without an answer.
            if (c->phase == Phase::Reading && !c->idle) {
                refuse(*c, 408, "request not complete in time");
                drive(*c);
            } else {
                closeConnection(*c);  // idle past its keep-alive, or not reading its answer
            }
        }
    }

    void loop() {
        std::vector<epoll_event> events(256);
        auto lastSweep = Clock::now();
        while (running) {
            // The timeout of 100 ms lets sweep run, and a change of running be seen, when no
            // socket has anything to report.
            int n = ::epoll_wait(epollFd, events.data(), static_cast<int>(events.size()), 100);
            for (int i = 0; i < n; ++i) {
                int fd = events[i].data.fd;
                if (fd == listenFd) {
                    acceptAll();
                } else if (fd == wakeFd) {
                    // Resets the eventfd before done is emptied. In the other order, a result
                    // added between the two steps would lose its wake-up.
                    uint64_t count;
                    [[maybe_unused]] auto r = ::read(wakeFd, &count, sizeof count);
                    std::vector<Done> ready;
                    {
                        std::lock_guard lock(doneMutex);
                        ready.swap(done);
                    }
                    for (Done& d : ready) finish(d);
                } else if (auto it = connections.find(fd); it != connections.end()) {
                    drive(*it->second);
                }
            }
            if (Clock::now() - lastSweep > std::chrono::milliseconds(100)) {
                sweep();
                lastSweep = Clock::now();
            }
        }
    }
};

EventServer::EventServer(Options options, Handler handler, LogSink log) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->handler = std::move(handler);
    impl_->log = std::move(log);
}

EventServer::~EventServer() { stop(); }

// Sets up TLS, the socket and epoll before any thread exists, so each failure is reported through
// error and leaves nothing running.
bool EventServer::start(std::string& error) {
    Impl& s = *impl_;
    if (s.running) {
        error = "the server is already started";
        return false;
    }
    // A client that hangs up mid-answer must not end the process.
    ::signal(SIGPIPE, SIG_IGN);
    if (s.options.certFile.empty() != s.options.keyFile.empty()) {
        error = "HTTPS needs both a certificate and a key";
        return false;
    }
    if (!s.options.certFile.empty() && !s.setUpTls(error)) return false;
    if (!s.bindAndListen(error)) return false;
    s.epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    s.wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    for (int fd : {s.listenFd, s.wakeFd}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        ::epoll_ctl(s.epollFd, EPOLL_CTL_ADD, fd, &ev);
    }
    // Must be set before the network thread starts, as loop would otherwise return at once.
    s.running = true;
    s.workersStopping = false;
    for (int i = 0; i < std::max(1, s.options.workers); ++i) s.workers.emplace_back([&s] { s.work(); });
    s.loopThread = std::thread([&s] { s.loop(); });
    return true;
}

// The network thread ends first, so no new job can be queued and nobody else uses the connections;
// then the workers end, each after the handler call it is in. Must not be called from the handler
// or the log sink, since it would wait for its own thread. A second call does nothing.
void EventServer::stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    s.running = false;
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(s.wakeFd, &one, sizeof one);
    s.loopThread.join();
    {
        std::lock_guard lock(s.jobMutex);
        s.workersStopping = true;
        s.jobs.clear();
    }
    s.jobReady.notify_all();
    for (auto& w : s.workers) w.join();
    s.workers.clear();
    s.connections.clear();
    s.done.clear();
    ::close(s.listenFd);
    // Keeps the destructor of Impl from closing the same number again.
    s.listenFd = -1;
}

int EventServer::port() const { return impl_->boundPort; }
bool EventServer::tls() const { return impl_->tlsContext != nullptr; }

}  // namespace villa_server
