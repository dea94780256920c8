/*
 * Drives a server on the loopback address in two ways over plain blocking sockets. runLoad starts
 * one thread per connection; each repeats exchange on its socket, reconnects when that ends, and
 * adds its private figures to the shared total once, under a lock, as it finishes. SlowClients
 * opens its sockets in the constructor and hands them to a single thread that feeds them byte by
 * byte. That thread has to be joined before the sockets are closed, which the destructor's order
 * ensures.
 */
#include "villa-server/load_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace villa_server {

namespace {

using Clock = std::chrono::steady_clock;

int connectLoopback(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // A silent server makes recv fail after 10 seconds; exchange then reports a broken connection
    // instead of blocking its thread for ever.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return fd;
}

// One request and its whole answer; the status, or -1 when the connection broke.
int exchange(int fd, const std::string& request, std::string& buffer) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
    // would end the process. A partial send counts as broken too.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return -1;
    buffer.clear();
    size_t headEnd;
    char chunk[8192];
    while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return -1;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    // Without a Content-Length in the head the body is taken as empty. The position check keeps a
    // match inside the body from being read as a header.
    size_t length = 0;
    if (size_t at = buffer.find("Content-Length: "); at != std::string::npos && at < headEnd)
        length = std::strtoul(buffer.c_str() + at + 16, nullptr, 10);
    // The 4 is the blank line's "\r\n\r\n". The body must be read to its end, or its rest would be
    // taken for the start of the next answer on this connection.
    while (buffer.size() < headEnd + 4 + length) {
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return -1;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    if (buffer.compare(0, 9, "HTTP/1.1 ") != 0) return -1;
    const int status = std::atoi(buffer.c_str() + 9);
    // The sign carries the second result: -200 is a good answer after which the caller must
    // reconnect. A missing header gives npos, which is not below headEnd.
    if (buffer.find("Connection: close") < headEnd) return -status;  // answered, but no further requests here
    return status;
}

}  // namespace

double LoadResult::percentile(double fraction) const {
    if (latencyMs.empty()) return 0;
    std::vector<double> sorted = latencyMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank, rounded: for 100 samples and 0.99, 0.99 * 99 + 0.5 = 98.51 gives index 98, the
    // 99th smallest. The min on the next line bounds a fraction above 1.
    size_t at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

LoadResult runLoad(int port, const std::string& target, int connections, double seconds,
                   const std::atomic<bool>* stop) {
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: villa-load\r\n\r\n";
    std::mutex mutex;
    LoadResult total;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Checked only between requests, so a run can outlast `seconds` by the exchange in progress;
    // the duration reported is measured after the join.
    auto over = [&] { return Clock::now() >= end || (stop && stop->load()); };
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&] {
            // Kept per thread so that the lock is taken once at the end and does not disturb the
            // timings.
            LoadResult mine;
            std::string buffer;
            int fd = -1;
            while (!over()) {
                if (fd < 0 && (fd = connectLoopback(port)) < 0) {
                    ++mine.failed;
                    // A short pause keeps refused connections from turning into a busy loop.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                const auto sent = Clock::now();
                int status = exchange(fd, request, buffer);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                if (status == 200 || status == -200) {
                    ++mine.answered;
                    mine.latencyMs.push_back(ms);
                } else {
                    ++mine.failed;
                }
                // Covers both a broken connection (-1) and an answer that closes it; the next
                // round then opens a new one, outside the timed part.
                if (status <= 0) {
                    ::close(fd);
                    fd = -1;
                }
            }
            if (fd >= 0) ::close(fd);
            std::lock_guard lock(mutex);
            total.answered += mine.answered;
            total.failed += mine.failed;
            total.latencyMs.insert(total.latencyMs.end(), mine.latencyMs.begin(), mine.latencyMs.end());
        });
    for (auto& t : threads) t.join();
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return total;
}

SlowClients::SlowClients(int port, int count, double interval) : port_(port), count_(count), interval_(interval) {
    for (int i = 0; i < count_; ++i) {
        int fd = connectLoopback(port_);
        // Failed connections are stored as -1 and skipped later; only the others count as
        // connected.
        fds_.push_back(fd);
        if (fd >= 0) ++connected_;
    }
    thread_ = std::thread([this] { run(); });
}

SlowClients::~SlowClients() {
    stop();
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void SlowClients::stop() {
    stopping_ = true;
    // The joinable test lets stop be called by hand and again by the destructor.
    if (thread_.joinable()) thread_.join();
}

void SlowClients::run() {
    // A request that looks real and never ends: one more header byte at a time.
    const std::string request = "GET /app/ensarvenna/init_android.php?installsend=1 HTTP/1.1\r\nHost: x\r\nX-Slow: ";
    size_t sent = 0;
    while (!stopping_) {
        for (int& fd : fds_) {
            if (fd < 0) continue;
            // All connections share the one position. Past the end of the text, 'a' keeps
            // extending the X-Slow value, so the blank line that would complete the head is not
            // sent.
            char c = sent < request.size() ? request[sent] : 'a';
            pollfd p{fd, POLLIN, 0};
            // Anything from the server (its refusal) or a hang-up means it let go of us.
            if ((::poll(&p, 1, 0) > 0) || ::send(fd, &c, 1, MSG_NOSIGNAL) != 1) {
                ::close(fd);
                fd = -1;
                ++closed_;
            }
        }
        ++sent;
        const auto until =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval_));
        while (!stopping_ && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace villa_server
