#include "platform/http_client.h"

#include <httplib.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/http_request.h"
#include "platform/http_url.h"

namespace engine {

// What the client and its detached workers share. Workers hold it by shared_ptr, so it
// outlives the client; `alive` tells them the client is gone.
struct HttpClient::Shared {
    std::filesystem::path caFile;
    std::atomic<bool> alive{true};

    std::mutex mutex;  // guards the members below
    Poster post;
    std::set<httplib::ClientImpl*> inFlight;
    int workers = 0;
    std::condition_variable workersDone;
};

namespace {

// Debian's bundle; OpenSSL's own default paths serve where it is absent.
constexpr const char* systemCaBundle = "/etc/ssl/certs/ca-certificates.crt";
// How long the destructor waits for cut-off workers to leave.
constexpr auto teardownWait = std::chrono::milliseconds(200);

std::unique_ptr<httplib::ClientImpl> makeClient(const HttpUrl& url, const std::filesystem::path& caFile,
                                                double timeoutSeconds) {
    std::unique_ptr<httplib::ClientImpl> client;
    if (url.https) {
        auto tls = std::make_unique<httplib::SSLClient>(url.host, url.port);
        tls->enable_server_certificate_verification(true);
        if (!caFile.empty()) tls->set_ca_cert_path(caFile.c_str());
        else if (std::filesystem::exists(systemCaBundle)) tls->set_ca_cert_path(systemCaBundle);
        client = std::move(tls);
    } else {
        client = std::make_unique<httplib::ClientImpl>(url.host, url.port);
    }
    double whole = std::floor(timeoutSeconds);
    auto sec = static_cast<time_t>(whole);
    auto usec = static_cast<time_t>((timeoutSeconds - whole) * 1e6);
    client->set_connection_timeout(sec, usec);
    client->set_read_timeout(sec, usec);
    client->set_write_timeout(sec, usec);
    client->set_keep_alive(false);
    // The target is already in request form; the library's own escaping would alter it.
    client->set_url_encode(false);
    return client;
}

HttpResponse toResponse(const httplib::Result& result, const httplib::ClientImpl& client, const std::string& address,
                        const HttpUrl& url) {
    if (!result) {
        std::string error = httplib::to_string(result.error());
        if (url.https && result.error() == httplib::Error::SSLServerVerification) {
            long verify = static_cast<const httplib::SSLClient&>(client).get_openssl_verify_result();
            error += verify == X509_V_OK ? std::string(" (certificate does not match the host)")
                                         : " (" + std::string(X509_verify_cert_error_string(verify)) + ")";
        }
        return networkFailure(address, error);
    }
    return httpAnswer(address, result->status, result->body);
}

}  // namespace

HttpClient::HttpClient(Poster post, std::filesystem::path caFile) : shared_(std::make_shared<Shared>()) {
    shared_->post = std::move(post);
    shared_->caFile = std::move(caFile);
}

HttpClient::~HttpClient() {
    std::unique_lock lock(shared_->mutex);
    shared_->alive = false;
    shared_->post = nullptr;
    for (httplib::ClientImpl* client : shared_->inFlight) client->stop();
    // A worker still connecting cannot be cut off; it finishes alone and delivers nothing.
    shared_->workersDone.wait_for(lock, teardownWait, [&] { return shared_->workers == 0; });
}

bool HttpClient::busy() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->workers > 0;
}

void HttpClient::get(const std::string& url, double timeoutSeconds, std::function<void(HttpResponse)> done) {
    // Posting under the lock is what lets the destructor promise that nothing is posted after
    // it returns; it is why the poster must queue the action rather than run it.
    auto deliver = [](const std::shared_ptr<Shared>& shared, std::function<void(HttpResponse)> done,
                      HttpResponse response) {
        std::lock_guard lock(shared->mutex);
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

    auto work = [shared = shared_, url, target = std::move(*parsed), timeoutSeconds, done, deliver]() mutable {
        HttpResponse response;
        try {
            std::unique_ptr<httplib::ClientImpl> client = makeClient(target, shared->caFile, timeoutSeconds);
            bool wanted;
            {
                std::lock_guard lock(shared->mutex);
                wanted = shared->alive;
                if (wanted) shared->inFlight.insert(client.get());
            }
            if (wanted) {
                httplib::Result result = client->Get(target.target);
                {
                    std::lock_guard lock(shared->mutex);
                    shared->inFlight.erase(client.get());
                }
                response = toResponse(result, *client, url, target);
            }
        } catch (const std::exception& e) {
            response = networkFailure(url, e.what());
        }
        deliver(shared, std::move(done), std::move(response));
        std::lock_guard lock(shared->mutex);
        if (--shared->workers == 0) shared->workersDone.notify_all();
    };

    {
        std::lock_guard lock(shared_->mutex);
        ++shared_->workers;
    }
    try {
        std::thread(work).detach();
    } catch (const std::system_error& e) {
        {
            std::lock_guard lock(shared_->mutex);
            --shared_->workers;
        }
        deliver(shared_, std::move(done), networkFailure(url, std::string("no worker thread (") + e.what() + ")"));
    }
}

}  // namespace engine
