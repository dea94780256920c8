/*
 * Builds the HttpResponse for a GET's outcome and checks a request before it goes out. A failure
 * leaves status at 0, which is how HttpResponse::networkError tells it from an answer with an
 * error status.
 */
#include "platform/http_request.h"

#include <cmath>

namespace engine {

HttpResponse networkFailure(Error error) {
    HttpResponse r;
    r.error = std::move(error);
    return r;
}

HttpResponse networkFailure(const std::string& url, std::string cause) {
    return networkFailure(Error{"GET", url, std::move(cause)});
}

HttpResponse httpAnswer(const std::string& url, int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.body = std::move(body);
    if (status >= 400) r.error = Error{"GET", url, "HTTP " + std::to_string(status)};
    return r;
}

Result<HttpUrl> checkedGet(const std::string& url, double timeoutSeconds) {
    Result<HttpUrl> parsed = parseHttpUrl(url);
    if (!parsed) return Error{"GET", url, parsed.error().cause};
    // The sign test also turns away NaN; isfinite is there for infinity.
    if (timeoutSeconds > 0 && std::isfinite(timeoutSeconds)) return parsed;
    return Error{"GET", url, "bad timeout " + std::to_string(timeoutSeconds)};
}

}  // namespace engine
