// The HTTP/1.1 messages the server speaks: a request read off the wire within the server's
// limits, and the response written back.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace villa_server {

struct Limits {
    size_t requestLine = 8 * 1024;
    size_t headerBytes = 16 * 1024;  // every header line together
    size_t headerCount = 64;
    size_t body = 64 * 1024;
    double requestSeconds = 10;   // from the first byte of a request to its last
    double keepAliveSeconds = 5;  // an idle connection between requests
    int requestsPerConnection = 1000;
    int connections = 1024;
};

struct Request {
    std::string method;
    std::string target;  // path and query as received
    std::string path;    // percent-decoded
    std::string query;   // after '?', raw
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string peer;  // the client's address
    bool tls = false;

    // The first header of that (lower-case) name, or empty.
    std::string header(const std::string& name) const;
    bool keepAlive() const;
};

struct Response {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string note;  // a word for the log: what was answered

    void set(const std::string& name, const std::string& value);
    static Response text(int status, const std::string& body, const std::string& note = {});
};

// Reading the head of a request from what has arrived so far.
enum class HeadState { Incomplete, Complete, Bad };

struct HeadResult {
    HeadState state = HeadState::Incomplete;
    size_t headLength = 0;  // bytes up to and with the blank line
    size_t bodyLength = 0;  // from Content-Length
    int status = 0;         // for Bad: 400, 414, 431, 413, 501, 505
    std::string why;        // for Bad: a word for the log
};

HeadResult parseHead(const std::string& data, const Limits& limits, Request& out);

std::string serialize(const Response& response, bool keepAlive);
const char* reasonPhrase(int status);

// Query strings and form bodies: "a=1&b=x+y" -> {a: "1", b: "x y"}; the first of a name wins.
std::map<std::string, std::string> parseForm(const std::string& text);
std::string percentDecode(const std::string& text, bool plusIsSpace);
// "name=value; other=..." -> the value of `name`, or empty.
std::string cookieValue(const std::string& cookieHeader, const std::string& name);

}  // namespace villa_server
