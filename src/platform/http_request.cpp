#include "platform/http_request.h"

#include <cmath>

namespace engine {

HttpResponse networkFailure(std::string error) {
    HttpResponse r;
    r.networkError = true;
    r.error = std::move(error);
    return r;
}

std::optional<HttpUrl> checkedGet(const std::string& url, double timeoutSeconds, HttpResponse& failed) {
    std::string fault;
    std::optional<HttpUrl> parsed = parseHttpUrl(url, fault);
    if (parsed && timeoutSeconds > 0 && std::isfinite(timeoutSeconds)) return parsed;
    const std::string why = parsed ? "bad timeout " + std::to_string(timeoutSeconds) : fault;
    failed = networkFailure("GET " + url + ": " + why);
    return std::nullopt;
}

}  // namespace engine
