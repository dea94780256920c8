// Splitting an http:// or https:// address into what a request needs.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace engine {

struct HttpUrl {
    bool https = false;
    std::string host;    // without the brackets of an IPv6 literal
    int port = 0;        // the scheme's port when the address names none
    std::string target;  // path and query as given, "/" when empty; the fragment is not sent
};

// An error naming the address and the reason for one that is not a plain http(s) address:
// another scheme, user info, an empty or invalid host, a bad port, control characters in the
// host. Bytes of the target that may not appear in a request line (controls, space, non-ASCII)
// are percent-encoded; all others pass unchanged, so unescaped query values arrive as written.
Result<HttpUrl> parseHttpUrl(std::string_view url);

}  // namespace engine
