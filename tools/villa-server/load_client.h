// Load for the server, for its benchmark and its tests: connections that send install reports
// back to back on kept-alive connections and time each answer, and slow clients that trickle
// a request in a byte at a time and never finish it.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace villa_server {

struct LoadResult {
    int64_t answered = 0;  // answers with status 200, read whole
    int64_t failed = 0;    // other answers, refused or broken connections
    double seconds = 0;
    std::vector<double> latencyMs;  // of each answered request
    // The latency below which `fraction` of the answers came (0.99: the 99th percentile).
    double percentile(double fraction) const;
};

// `connections` clients on 127.0.0.1:port, each sending `target` and waiting for the answer
// before the next, until `seconds` pass or `stop` turns true.
LoadResult runLoad(int port, const std::string& target, int connections, double seconds,
                   const std::atomic<bool>* stop = nullptr);

// Opens `count` connections and sends one byte of a request on each every `interval`
// seconds from a thread of its own, until stopped or destroyed.
class SlowClients {
public:
    SlowClients(int port, int count, double interval);
    ~SlowClients();
    SlowClients(const SlowClients&) = delete;
    SlowClients& operator=(const SlowClients&) = delete;
    int connected() const { return connected_; }
    // Connections the server has closed so far.
    int closedByServer() const { return closed_; }
    void stop();

private:
    void run();
    int port_;
    int count_;
    double interval_;
    std::atomic<int> connected_{0};
    std::atomic<int> closed_{0};
    std::atomic<bool> stopping_{false};
    std::vector<int> fds_;
    std::thread thread_;
};

}  // namespace villa_server
