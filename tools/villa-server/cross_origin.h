// Which web pages may read the server's public answers. The game's browser build runs on a
// page of its own origin; a browser hands it an answer from here only when the answer names
// that origin. Answers to anyone else (the desktop game, curl) are the same, without the name.
//
//   CrossOrigin cors{settings.allowedOrigins};
//   cors.allow(request, response);            // on every public answer
//   return cors.preflight(request);          // for OPTIONS
#pragma once
#include <string>
#include <vector>

#include "villa-server/http_message.h"

namespace villa_server {

class CrossOrigin {
public:
    // Exact origins ("https://play.example.org", "http://192.168.1.20:8080"), or "*" for any
    // page. None given: the pages of this machine (http or https on 127.0.0.1, localhost or
    // [::1], any port), where `scripts/web` serves the game.
    explicit CrossOrigin(std::vector<std::string> allowedOrigins = {});

    bool allows(const std::string& origin) const;
    // Names the request's origin in the response when it may read it. The answer differs by
    // origin, so caches are told so.
    void allow(const Request& request, Response& response) const;
    // The answer to a browser's question before a request it would not send unasked.
    Response preflight(const Request& request) const;

private:
    std::vector<std::string> origins_;
    bool any_ = false;
};

// Whether `origin` ("scheme://host[:port]") is a page served from this machine.
bool isLoopbackOrigin(const std::string& origin);

}  // namespace villa_server
