/*
 * Takes an address apart from left to right: scheme, authority, then the rest with its fragment
 * cut off. The authority splits into host and optional port, by one path for bracketed IPv6
 * literals and another for plain names. The first part that does not fit ends the parse with an
 * error carrying the whole address.
 */
#include "platform/http_url.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool isHostChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'; }

bool isIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'; }

std::string requestTarget(std::string_view rest) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // A rest such as "?a=1" has no leading slash and becomes "/?a=1".
    if (rest.empty() || rest.front() != '/') out = "/";
    for (char ch : rest) {
        auto c = static_cast<unsigned char>(ch);
        // '%' passes as it is, so escapes already present are not encoded twice; a space (0x20)
        // becomes "%20".
        if (c > 0x20 && c < 0x7F) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::optional<int> parsePort(std::string_view digits) {
    // At most five digits keep the sum within int: 99999 fits and is then refused by the range
    // test.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

}  // namespace

Result<HttpUrl> parseHttpUrl(std::string_view url) {
    auto fault = [&](std::string cause) { return Error{"address", std::string(url), std::move(cause)}; };
    HttpUrl out;
    auto schemeEnd = url.find("://");
    // Without "://" the scheme stays empty and is refused below, so schemeEnd + 3 is computed only
    // from a real position.
    std::string scheme(url.substr(0, schemeEnd == std::string_view::npos ? 0 : schemeEnd));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") {
        return fault("not an http:// or https:// address");
    }
    out.https = scheme == "https";
    out.port = out.https ? 443 : 80;

    std::string_view rest = url.substr(schemeEnd + 3);
    auto authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    rest = rest.substr(0, rest.find('#'));

    if (authority.find('@') != std::string_view::npos) {
        return fault("user info in an address is not supported");
    }
    std::string_view host, portText;
    bool hasPort = false;
    bool valid = false;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close != std::string_view::npos) {
            host = authority.substr(1, close - 1);
            std::string_view after = authority.substr(close + 1);
            // "[::1]:8080" gives host "::1" and port text "8080"; text after the bracket that does
            // not start with a colon makes the host invalid.
            hasPort = !after.empty();
            valid = !host.empty() && std::all_of(host.begin(), host.end(), isIpv6Char) &&
                    (!hasPort || after.front() == ':');
            if (hasPort) portText = after.substr(1);
        }
    } else {
        // The first colon splits, so an unbracketed "::1" has an empty host and is refused;
        // "host:" has an empty port, which parsePort refuses.
        auto colon = authority.find(':');
        host = authority.substr(0, colon);
        hasPort = colon != std::string_view::npos;
        if (hasPort) portText = authority.substr(colon + 1);
        valid = !host.empty() && std::all_of(host.begin(), host.end(), isHostChar);
    }
    if (!valid) {
        return fault("bad host \"" + std::string(authority) + "\"");
    }
    out.host = std::string(host);
    if (hasPort) {
        std::optional<int> port = parsePort(portText);
        if (!port) {
            return fault("bad port \"" + std::string(portText) + "\"");
        }
        out.port = *port;
    }
    out.target = requestTarget(rest);
    return out;
}

}  // namespace engine
