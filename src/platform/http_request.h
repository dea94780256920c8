// What the desktop's and the browser's HTTP clients share: how a request is checked before it
// goes out, and the result of one that never got an answer.
#pragma once
#include <string>

#include "platform/http_client.h"
#include "platform/http_url.h"

namespace engine {

// No HTTP answer at all to the GET of `url` (bad address, refused, timeout, no worker).
HttpResponse networkFailure(Error error);
HttpResponse networkFailure(const std::string& url, std::string cause);
// An answer; an error status (>= 400) is its error too.
HttpResponse httpAnswer(const std::string& url, int status, std::string body);

// The parsed address of a GET, or the network failure to deliver when the address or the
// timeout cannot be used.
Result<HttpUrl> checkedGet(const std::string& url, double timeoutSeconds);

}  // namespace engine
