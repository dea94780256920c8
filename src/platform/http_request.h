// What the desktop's and the browser's HTTP clients share: how a request is checked before it
// goes out, and the result of one that never got an answer.
#pragma once
#include <optional>
#include <string>

#include "platform/http_client.h"
#include "platform/http_url.h"

namespace engine {

// No HTTP answer at all (bad address, refused, timeout, no worker): a network error.
HttpResponse networkFailure(std::string error);

// The parsed address of a GET, or nothing and, in `failed`, the failure to deliver when the
// address or the timeout cannot be used.
std::optional<HttpUrl> checkedGet(const std::string& url, double timeoutSeconds, HttpResponse& failed);

}  // namespace engine
