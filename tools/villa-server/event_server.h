// The server's network side: one thread waits on every connection at once (epoll) and reads
// requests within the limits; complete requests go to a small pool of workers, whose answers
// the same thread writes back. A slow or silent client costs a socket and a buffer, never a
// worker, so it cannot hold up anyone else's request. HTTPS when a certificate and key are given.
//
//   EventServer server(options, handler, log);
//   server.start(error);   // binds and serves on its own threads
//   ... server.port() ...
//   server.stop();         // also done by the destructor
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "villa-server/http_message.h"

namespace villa_server {

class EventServer {
public:
    using Handler = std::function<Response(const Request&)>;
    using LogSink = std::function<void(const std::string& line)>;

    struct Options {
        std::string host = "127.0.0.1";
        int port = 0;  // 0: any free port
        Limits limits;
        int workers = 4;
        std::string certFile;  // both set: HTTPS
        std::string keyFile;
    };

    // The handler runs on the workers, several at once; the log sink on the network thread.
    EventServer(Options options, Handler handler, LogSink log);
    ~EventServer();
    EventServer(const EventServer&) = delete;
    EventServer& operator=(const EventServer&) = delete;

    bool start(std::string& error);
    void stop();
    int port() const;
    bool tls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace villa_server
