// Asynchronous HTTP(S) GET. Requests run on worker threads; every completion is handed to the
// poster given at construction, which runs it on the main loop. Network failures and HTTP
// errors are results, never exceptions.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/error.h"

namespace engine {

struct HttpResponse {
    int status = 0;  // the HTTP status when there was an answer, 0 when none
    std::string body;
    // What went wrong ("GET", the address, and why): no answer at all (bad address, refused,
    // timeout, TLS), or an answer with an error status (>= 400). None on success.
    std::optional<Error> error;

    // No HTTP answer at all.
    bool networkError() const { return error && status == 0; }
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
