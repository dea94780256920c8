// Asynchronous HTTP(S) GET. Requests run on worker threads; every completion is handed to the
// poster given at construction, which runs it on the main loop. Network failures and HTTP
// errors are results, never exceptions.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
    bool networkError = false;  // no HTTP answer at all: bad address, refused, timeout, TLS
    int status = 0;             // the HTTP status when there was an answer
    std::string body;
    std::string error;          // empty on success; what went wrong otherwise (also for status >= 400)
};

class HttpClient {
public:
    using Poster = std::function<void(std::function<void()>)>;

    // `post` must queue the action for the main loop (never run it before returning).
    // `caFile` holds the certificates https servers are checked against; empty means the
    // system's trust store.
    explicit HttpClient(Poster post, std::filesystem::path caFile = {});
    // Cuts off the requests in flight and returns within a fraction of a second. Their
    // completions are dropped, also those already posted but not yet run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // `url`: http:// or https://, host, optional port, then path and query sent as given
    // (bytes that cannot travel in a request line, such as spaces, are percent-encoded).
    // `timeoutSeconds` bounds connecting and each wait for data.
    void get(const std::string& url, double timeoutSeconds, std::function<void(HttpResponse)> done);
    // Whether a request is still out: its worker has not yet handed the answer over.
    bool busy() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace engine
