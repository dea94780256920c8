/*
 * Decides from a request's Origin header whether a response gets the header that lets a web page
 * read it. The constructor fixes the policy once: any origin, an exact list, or the loopback pages
 * when the list is empty. allow applies that policy to a response, and preflight builds an empty
 * 204 answer on top of it.
 */
#include "villa-server/cross_origin.h"

#include <algorithm>
#include <cctype>

namespace villa_server {

namespace {

// Five digits is the length of the highest port, 65535.
bool allDigits(const std::string& s) {
    return !s.empty() && s.size() <= 5 &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool isLoopbackOrigin(const std::string& origin) {
    std::string rest;
    if (origin.rfind("http://", 0) == 0) rest = origin.substr(7);
    else if (origin.rfind("https://", 0) == 0) rest = origin.substr(8);
    else return false;
    // An origin is scheme, host and port only; anything more is not one a browser sends.
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"}) {
        const std::string h = host;
        if (rest == h) return true;
        // The colon must follow the host directly: "localhost:8080" leaves "8080" to check, while
        // "localhost.example.org" does not match.
        if (rest.rfind(h + ":", 0) == 0 && allDigits(rest.substr(h.size() + 1))) return true;
    }
    return false;
}

// One "*" anywhere in the list opens the server to every origin, whatever else is listed.
CrossOrigin::CrossOrigin(std::vector<std::string> allowedOrigins) : origins_(std::move(allowedOrigins)) {
    any_ = std::find(origins_.begin(), origins_.end(), "*") != origins_.end();
}

bool CrossOrigin::allows(const std::string& origin) const {
    if (origin.empty()) return false;
    if (any_) return true;
    if (origins_.empty()) return isLoopbackOrigin(origin);
    return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

void CrossOrigin::allow(const Request& request, Response& response) const {
    if (any_) {
        // The answers hold nothing private and no cookie is asked for: any page may read them.
        response.set("Access-Control-Allow-Origin", "*");
        return;
    }
    // Set for refused origins too; otherwise a cache could hand the answer without the name to a
    // page that is allowed.
    response.set("Vary", "Origin");
    const std::string origin = request.header("origin");
    if (allows(origin)) response.set("Access-Control-Allow-Origin", origin);
}

Response CrossOrigin::preflight(const Request& request) const {
    Response r;
    r.status = 204;
    allow(request, r);
    r.set("Access-Control-Allow-Methods", "GET");
    r.set("Access-Control-Max-Age", "86400");
    r.note = allows(request.header("origin")) ? "preflight" : "preflight (origin not allowed)";
    return r;
}

}  // namespace villa_server
