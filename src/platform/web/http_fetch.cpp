// HttpClient for the browser: each GET is a fetch() of the page, whose answer comes back to the
// page's event loop and is handed to the poster like a worker's answer on the desktop. The
// browser does the TLS and checks the certificates; the timeout, the results and the errors
// are the desktop client's.
#include <emscripten.h>

#include <cstdlib>
#include <map>

#include "platform/http_client.h"
#include "platform/http_request.h"
#include "platform/http_url.h"

namespace engine {

struct HttpClient::Shared {
    bool alive = true;
    Poster post;
    int inFlight = 0;
};

namespace {

// A fetch the page is running for a client.
struct Pending {
    const void* client;  // the client's shared state, to cut its fetches off
    std::string url;
    std::function<void(HttpResponse)> answer;  // hands the response to the client's poster
};

std::map<int, Pending>& pending() {
    static auto* requests = new std::map<int, Pending>;
    return *requests;
}
int nextRequest = 1;

// Starts fetching `url`; the answer arrives through villa_fetch_done. `timeoutMs` bounds the
// wait for the answer to begin and each wait for more of its body, as the desktop's does.
// clang-format off
EM_JS(void, villa_fetch_start, (int id, const char* urlText, double timeoutMs), {
    var url = UTF8ToString(urlText);
    var requests = Module['villaFetches'] = Module['villaFetches'] || {};
    var controller = new AbortController();
    var timedOut = false;
    var timer = 0;
    var arm = function() {
        clearTimeout(timer);
        timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutMs);
    };
    var finish = function(status, bytes, error) {
        clearTimeout(timer);
        if (!requests[id]) return;
        delete requests[id];
        var body = 0;
        if (bytes && bytes.length) {
            body = _malloc(bytes.length);
            HEAPU8.set(bytes, body);
        }
        var errorText = 0;
        if (error) {
            var size = lengthBytesUTF8(error) + 1;
            errorText = _malloc(size);
            stringToUTF8(error, errorText, size);
        }
        Module['_villa_fetch_done'](id, status, body, bytes ? bytes.length : 0, errorText);
    };
    requests[id] = controller;
    arm();
    fetch(url, {signal: controller.signal, cache: "no-store", credentials: "omit", redirect: "follow"})
        .then(function(response) {
            arm();
            var reader = response.body ? response.body.getReader() : null;
            var parts = [];
            var length = 0;
            var next = function() {
                if (!reader) return Promise.resolve();
                return reader.read().then(function(chunk) {
                    if (chunk.done) return;
                    arm();
                    parts.push(chunk.value);
                    length += chunk.value.length;
                    return next();
                });
            };
            return next().then(function() {
                var bytes = new Uint8Array(length);
                var at = 0;
                parts.forEach(function(p) { bytes.set(p, at); at += p.length; });
                finish(response.status, bytes, "");
            });
        })
        .catch(function(e) {
            if (timedOut) finish(0, null, "Timeout (no answer within " + timeoutMs / 1000 + " s)");
            else if (!requests[id]) return;
            else finish(0, null, "Could not establish connection (" + (e && e.message ? e.message : String(e)) + ")");
        });
});

// Cuts a fetch off; its answer is never delivered.
EM_JS(void, villa_fetch_abort, (int id), {
    var requests = Module['villaFetches'] || {};
    var controller = requests[id];
    delete requests[id];
    if (controller) controller.abort();
});
// clang-format on

std::string fetchUrl(const HttpUrl& u) {
    const bool ipv6 = u.host.find(':') != std::string::npos;
    return std::string(u.https ? "https://" : "http://") + (ipv6 ? "[" + u.host + "]" : u.host) + ":" +
           std::to_string(u.port) + u.target;
}

}  // namespace

HttpClient::HttpClient(Poster post, std::filesystem::path /*caFile: the browser checks certificates*/)
    : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
}

HttpClient::~HttpClient() {
    shared_->alive = false;
    shared_->post = nullptr;
    for (auto it = pending().begin(); it != pending().end();) {
        if (it->second.client == shared_.get()) {
            villa_fetch_abort(it->first);
            it = pending().erase(it);
        } else {
            ++it;
        }
    }
}

bool HttpClient::busy() const { return shared_->inFlight > 0; }

void HttpClient::get(const std::string& url, double timeoutSeconds, std::function<void(HttpResponse)> done) {
    auto deliver = [](const std::shared_ptr<Shared>& shared, std::function<void(HttpResponse)> done,
                      HttpResponse response) {
        if (!shared->alive || !shared->post) return;
        shared->post([shared, done = std::move(done), response = std::move(response)]() mutable {
            if (shared->alive) done(std::move(response));
        });
    };
    Result<HttpUrl> parsed = checkedGet(url, timeoutSeconds);
    if (!parsed) {
        deliver(shared_, std::move(done), networkFailure(parsed.error()));
        return;
    }
    const int id = nextRequest++;
    ++shared_->inFlight;
    pending()[id] = {shared_.get(), url, [shared = shared_, deliver, done = std::move(done)](HttpResponse response) {
                         --shared->inFlight;
                         deliver(shared, done, std::move(response));
                     }};
    villa_fetch_start(id, fetchUrl(*parsed).c_str(), timeoutSeconds * 1000.0);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void villa_fetch_done(int id, int status, char* body, int length, char* error) {
    using namespace engine;
    auto it = pending().find(id);
    if (it != pending().end()) {
        Pending request = std::move(it->second);
        pending().erase(it);
        request.answer(error ? networkFailure(request.url, error)
                             : httpAnswer(request.url, status,
                                          body ? std::string(body, static_cast<size_t>(length)) : std::string()));
    }
    std::free(body);
    std::free(error);
}
