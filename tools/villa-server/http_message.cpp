/*
 * Reads HTTP/1.x requests out of raw bytes, writes responses back to bytes and decodes the text
 * formats that travel in them. parseHead checks a buffer that may still be growing and reports a
 * refusal, a complete head or neither; the caller cuts the body out by the lengths it returns.
 * Header names are stored in lower case there, and Request::header relies on it. The functions
 * keep no state, so any thread may call them on its own data.
 */
#include "villa-server/http_message.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace villa_server {

namespace {

bool isToken(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Tabs pass because header values may contain them, and so do bytes from 0x80 up. The unsigned
// copy matters: where char is signed, those bytes would be negative and count as below 0x20.
bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7f;
    });
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trim(std::string_view text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = text.find_last_not_of(" \t");
    return std::string(text.substr(b, e - b + 1));
}

HeadResult bad(int status, std::string why) {
    HeadResult r;
    r.state = HeadState::Bad;
    r.status = status;
    r.why = std::move(why);
    return r;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The name must be given in lower case, as parseHead stores it. With repeated headers the first
// one wins, and a missing header looks the same as an empty one.
std::string Request::header(const std::string& name) const {
    for (auto& [n, v] : headers)
        if (n == name) return v;
    return {};
}

// HTTP/1.0 closes unless the client asks to stay; HTTP/1.1 stays unless it asks to close.
bool Request::keepAlive() const {
    std::string connection = lower(header("connection"));
    if (minorVersion == 0) return connection.find("keep-alive") != std::string::npos;
    return connection.find("close") == std::string::npos;
}

// Replaces a header of the same name in any letter case, keeping the spelling first used, so a
// name set this way appears once.
void Response::set(const std::string& name, const std::string& value) {
    for (auto& [n, v] : headers)
        if (lower(n) == lower(name)) {
            v = value;
            return;
        }
    headers.emplace_back(name, value);
}

Response Response::text(int status, const std::string& body, const std::string& note) {
    Response r;
    r.status = status;
    r.body = body;
    r.note = note;
    r.set("Content-Type", "text/plain; charset=utf-8");
    return r;
}

// Called again with the whole buffer each time more arrives, and returns a default HeadResult
// while the head is unfinished. The size limits are tested on unfinished data too, so a client
// cannot grow the buffer by never ending a line. On a refusal, out may be partly filled.
HeadResult parseHead(const std::string& data, const Limits& limits, Request& out) {
    // The request line first, so that a long one is told apart from long headers.
    size_t lineEnd = data.find("\r\n");
    if (lineEnd == std::string::npos) {
        if (data.size() > limits.requestLine) return bad(414, "request line too long");
        return {};
    }
    if (lineEnd > limits.requestLine) return bad(414, "request line too long");
    // Starts at the end of the request line, not after it, so that a request without headers is
    // found: in "GET / HTTP/1.1" and two line ends, lineEnd and headEnd are both 14, the loop
    // below does not run and headLength is 18.
    size_t headEnd = data.find("\r\n\r\n", lineEnd);
    if (headEnd == std::string::npos) {
        if (data.size() - lineEnd > limits.headerBytes) return bad(431, "headers too large");
        return {};
    }
    if (headEnd + 2 - lineEnd > limits.headerBytes + 2) return bad(431, "headers too large");

    std::string_view line(data.data(), lineEnd);
    if (hasControl(line)) return bad(400, "control character in the request line");
    size_t sp1 = line.find(' ');
    // Exactly two spaces are required; a missing first one carries npos on to the test below.
    size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return bad(400, "malformed request line");
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    if (method.empty() || !std::all_of(method.begin(), method.end(), isToken)) return bad(400, "malformed method");
    if (target.empty() || target[0] != '/') return bad(400, "target is not a path");
    if (version == "HTTP/1.1") out.minorVersion = 1;
    else if (version == "HTTP/1.0") out.minorVersion = 0;
    else return bad(505, "unsupported HTTP version");
    out.method = std::string(method);
    out.target = std::string(target);
    size_t q = target.find('?');
    // The query is cut off before decoding, so an encoded question mark stays part of the path.
    // The decoded path can hold any byte, while target stays as it was sent.
    out.path = percentDecode(std::string(target.substr(0, q)), false);
    out.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));

    out.headers.clear();
    size_t pos = lineEnd + 2;
    bool haveLength = false;
    size_t length = 0;
    while (pos < headEnd + 2) {
        size_t end = data.find("\r\n", pos);
        std::string_view h(data.data() + pos, end - pos);
        pos = end + 2;
        if (out.headers.size() >= limits.headerCount) return bad(431, "too many headers");
        size_t colon = h.find(':');
        if (colon == std::string_view::npos || colon == 0) return bad(400, "malformed header");
        std::string_view name = h.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), isToken)) return bad(400, "malformed header name");
        std::string value = trim(h.substr(colon + 1));
        if (hasControl(value)) return bad(400, "control character in a header");
        std::string n = lower(std::string(name));
        // The body is measured by Content-Length alone; a chunked body would otherwise be taken
        // for the next request.
        if (n == "transfer-encoding") return bad(501, "transfer codings are not accepted");
        if (n == "content-length") {
            size_t v = 0;
            // from_chars takes no sign or space and reports overflow, and the end test refuses
            // "12abc". A repeated length is accepted only with the same value, as two different
            // ones would leave the end of the body unclear.
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || p != value.data() + value.size() || (haveLength && v != length))
                return bad(400, "malformed content length");
            haveLength = true;
            length = v;
        }
        out.headers.emplace_back(std::move(n), std::move(value));
    }
    if (length > limits.body) return bad(413, "body too large");
    HeadResult r;
    r.state = HeadState::Complete;
    // Adds the 4 bytes of the blank line, so the body starts exactly at this offset.
    r.headLength = headEnd + 4;
    r.bodyLength = length;
    return r;
}

// Also gives the body text of a refusal, so a status newly returned by parseHead needs its line
// here.
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 303: return "See Other";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
    }
    return "Unknown";
}

// Adds the length and connection headers itself, from the body and the caller's decision, so
// handlers should not set them.
std::string serialize(const Response& response, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    for (auto& [n, v] : response.headers) out += n + ": " + v + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

// A percent sign without two hex digits after it is kept as it stands. With plusIsSpace, "a%20b+c"
// becomes "a b c"; without it, "a b+c".
std::string percentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

// Splits before decoding, so an encoded & or = stays inside its name or value. The first of
// several equal names is kept: "a=1&a=2&b" gives a as "1" and b as empty.
std::map<std::string, std::string> parseForm(const std::string& text) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos) amp = text.size();
        std::string pair = text.substr(pos, amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            std::string name = percentDecode(pair.substr(0, eq), true);
            std::string value = eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            out.emplace(std::move(name), std::move(value));
        }
        // When no & is left, amp is the text's size, so pos passes the end and the loop stops.
        pos = amp + 1;
    }
    return out;
}

std::string cookieValue(const std::string& cookieHeader, const std::string& name) {
    size_t pos = 0;
    while (pos < cookieHeader.size()) {
        size_t semi = cookieHeader.find(';', pos);
        if (semi == std::string::npos) semi = cookieHeader.size();
        std::string part = trim(std::string_view(cookieHeader).substr(pos, semi - pos));
        size_t eq = part.find('=');
        // Cuts at the first equals sign only, so "sid=x=y" gives "x=y". Names are compared with
        // their case, and the first match wins.
        if (eq != std::string::npos && part.substr(0, eq) == name) return part.substr(eq + 1);
        pos = semi + 1;
    }
    return {};
}

}  // namespace villa_server
