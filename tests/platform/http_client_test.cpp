#include "platform/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/http_url.h"
#include "platform/temp_folder.h"

namespace {

using engine::HttpClient;
using engine::HttpResponse;
using namespace std::chrono_literals;

// What went wrong with a request, in the words a log gets; empty when nothing did.
std::string problem(const HttpResponse& r) { return r.error ? r.error->message() : ""; }

// Stands in for the engine's main loop: posted actions wait until the test runs them.
class MainLoop {
public:
    HttpClient::Poster poster() {
        return [this](std::function<void()> action) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(action));
            ready_.notify_all();
        };
    }
    bool waitForAction(std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        return ready_.wait_for(lock, limit, [&] { return !queue_.empty(); });
    }
    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    void runOne() {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            action = std::move(queue_.front());
            queue_.pop_front();
        }
        action();
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> queue_;
};

// A self-signed certificate and its key, valid for the given subject alternative name.
struct TestCertificate {
    explicit TestCertificate(const char* altName) {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("villa test"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, altName);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
        X509_sign(cert, key, EVP_sha256());
    }
    ~TestCertificate() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    void writePem(const std::filesystem::path& file) const {
        FILE* f = std::fopen(file.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }

    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

class HttpClientTest : public ::testing::Test {
protected:
    void TearDown() override { stopServer(); }

    void startServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>()) {
        server_ = std::move(server);
        server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello villa", "text/plain");
        });
        server_->Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server_->Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.target, "text/plain");
        });
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(slowMutex_);
            slowEntered_ = true;
            slowChanged_.notify_all();
            slowChanged_.wait_for(lock, 10s, [&] { return slowReleased_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serverThread_ = std::thread([this] { server_->listen_after_bind(); });
        // Stopping a server that has not begun listening does nothing, so wait for it.
        for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_->is_running());
    }

    void stopServer() {
        if (!server_) return;
        {
            std::lock_guard lock(slowMutex_);
            slowReleased_ = true;
            slowChanged_.notify_all();
        }
        server_->stop();
        if (serverThread_.joinable()) serverThread_.join();
        server_.reset();
    }

    bool waitUntilSlowHandlerRuns() {
        std::unique_lock lock(slowMutex_);
        return slowChanged_.wait_for(lock, 10s, [&] { return slowEntered_; });
    }

    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Issues one GET and runs its completion on this thread, as the main loop would.
    HttpResponse fetch(HttpClient& client, const std::string& address, double timeout = 2.0) {
        std::optional<HttpResponse> got;
        client.get(address, timeout, [&](HttpResponse r) { got = std::move(r); });
        EXPECT_TRUE(loop_.waitForAction()) << "no completion posted for " << address;
        if (loop_.pending() == 0) return {};
        loop_.runOne();
        EXPECT_TRUE(got) << "the posted action did not complete " << address;
        return got.value_or(HttpResponse{});
    }

    MainLoop loop_;
    std::unique_ptr<httplib::Server> server_;
    std::thread serverThread_;
    int port_ = 0;

    std::mutex slowMutex_;
    std::condition_variable slowChanged_;
    bool slowEntered_ = false;
    bool slowReleased_ = false;
};

TEST_F(HttpClientTest, OkAnswerCarriesTheBody) {
    startServer();
    HttpClient client(loop_.poster());
    HttpResponse r = fetch(client, url("/ok"));
    EXPECT_FALSE(r.networkError()) << problem(r);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "hello villa");
    EXPECT_FALSE(r.error);
}

TEST_F(HttpClientTest, ServerErrorIsAResultWithStatusAndBody) {
    startServer();
    HttpClient client(loop_.poster());
    HttpResponse r = fetch(client, url("/fail"));
    EXPECT_FALSE(r.networkError());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, "server broke");
    EXPECT_NE(problem(r).find("500"), std::string::npos) << problem(r);
}

TEST_F(HttpClientTest, PathAndQueryArriveAsWritten) {
    startServer();
    HttpClient client(loop_.poster());
    const std::string target =
        "/echo?installsend=1&os=android&version=1.0.1&bundle=com.villa.escape&lang=Japanese&a=b+c,d;e&pre=%41";
    EXPECT_EQ(fetch(client, url(target)).body, target);
    EXPECT_EQ(fetch(client, url("/echo?lang=Chinese Simplified#top")).body, "/echo?lang=Chinese%20Simplified");
}

TEST_F(HttpClientTest, SlowAnswerEndsInATimeout) {
    startServer();
    HttpClient client(loop_.poster());
    HttpResponse r = fetch(client, url("/slow"), 0.2);
    EXPECT_TRUE(r.networkError());
    EXPECT_EQ(r.status, 0);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->where, url("/slow"));
}

TEST_F(HttpClientTest, RefusedConnectionIsANetworkError) {
    startServer();
    const std::string address = url("/ok");
    stopServer();
    HttpClient client(loop_.poster());
    HttpResponse r = fetch(client, address, 0.5);
    EXPECT_TRUE(r.networkError());
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->what, "GET");
    EXPECT_EQ(r.error->where, address);
    EXPECT_FALSE(r.error->cause.empty());
}

TEST_F(HttpClientTest, MalformedAddressesAreNetworkErrorsDeliveredThroughThePoster) {
    HttpClient client(loop_.poster());
    for (const char* address : {"", "villa.example/app", "ftp://villa.example/", "http://", "http:///path",
                                "http://villa.example:0/", "http://villa.example:65536/", "http://villa.example:/",
                                "http://villa.example:80x/", "http://user:secret@villa.example/",
                                "http://villa example/", "http://[::1/", "http://[]/", "http://vil\nla.example/"}) {
        SCOPED_TRACE(address);
        bool called = false;
        HttpResponse got;
        client.get(address, 0.2, [&](HttpResponse r) {
            called = true;
            got = std::move(r);
        });
        EXPECT_FALSE(called);
        ASSERT_TRUE(loop_.waitForAction());
        loop_.runOne();
        ASSERT_TRUE(called);
        EXPECT_TRUE(got.networkError());
        ASSERT_TRUE(got.error);
        EXPECT_EQ(got.error->where, address);
        EXPECT_FALSE(got.error->cause.empty());
    }
}

TEST_F(HttpClientTest, BadTimeoutIsAnError) {
    startServer();
    HttpClient client(loop_.poster());
    for (double timeout : {0.0, -1.0, std::nan("")}) {
        HttpResponse r = fetch(client, url("/ok"), timeout);
        EXPECT_TRUE(r.networkError());
        EXPECT_NE(problem(r).find("timeout"), std::string::npos) << problem(r);
    }
}

TEST_F(HttpClientTest, CompletionRunsOnlyWhenTheMainLoopRunsIt) {
    startServer();
    HttpClient client(loop_.poster());
    std::atomic<int> calls{0};
    std::thread::id calledOn;
    client.get(url("/ok"), 2.0, [&](HttpResponse) {
        calledOn = std::this_thread::get_id();
        ++calls;
    });
    ASSERT_TRUE(loop_.waitForAction());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 0);
    loop_.runOne();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
}

TEST_F(HttpClientTest, CompletionPostedBeforeTheClientWasDestroyedIsDropped) {
    startServer();
    bool called = false;
    {
        HttpClient client(loop_.poster());
        client.get(url("/ok"), 2.0, [&](HttpResponse) { called = true; });
        ASSERT_TRUE(loop_.waitForAction());
    }
    loop_.runOne();
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, DestroyingTheClientCutsOffARequestInFlight) {
    startServer();
    bool called = false;
    {
        HttpClient client(loop_.poster());
        client.get(url("/slow"), 5.0, [&](HttpResponse) { called = true; });
        ASSERT_TRUE(waitUntilSlowHandlerRuns());
    }
    stopServer();
    EXPECT_EQ(loop_.pending(), 0u);
    EXPECT_FALSE(called);
}

TEST_F(HttpClientTest, HttpsTalksToAServerWhoseCertificateIsTrusted) {
    TestCertificate cert("IP:127.0.0.1");
    startServer(std::make_unique<httplib::SSLServer>(cert.cert, cert.key));
    test_support::TempFolder folder;
    cert.writePem(folder / "ca.pem");
    HttpClient client(loop_.poster(), folder / "ca.pem");
    HttpResponse r = fetch(client, url("/ok", "https"));
    EXPECT_FALSE(r.networkError()) << problem(r);
    EXPECT_EQ(r.body, "hello villa");
}

TEST_F(HttpClientTest, HttpsRefusesAnUntrustedCertificate) {
    TestCertificate cert("IP:127.0.0.1");
    startServer(std::make_unique<httplib::SSLServer>(cert.cert, cert.key));
    HttpClient client(loop_.poster());
    HttpResponse r = fetch(client, url("/ok", "https"));
    EXPECT_TRUE(r.networkError());
    EXPECT_EQ(r.body, "");
    EXPECT_NE(problem(r).find("certificate"), std::string::npos) << problem(r);
}

TEST_F(HttpClientTest, HttpsRefusesACertificateForAnotherHost) {
    TestCertificate cert("DNS:villa.invalid");
    startServer(std::make_unique<httplib::SSLServer>(cert.cert, cert.key));
    test_support::TempFolder folder;
    cert.writePem(folder / "ca.pem");
    HttpClient client(loop_.poster(), folder / "ca.pem");
    HttpResponse r = fetch(client, url("/ok", "https"));
    EXPECT_TRUE(r.networkError());
    EXPECT_NE(problem(r).find("does not match the host"), std::string::npos) << problem(r);
}

TEST(HttpClientUrl, SplitsAddresses) {
    struct Case {
        const char* url;
        bool https;
        const char* host;
        int port;
        const char* target;
    };
    const Case cases[] = {
        {"http://villa.example", false, "villa.example", 80, "/"},
        {"HTTPS://villa.example", true, "villa.example", 443, "/"},
        {"https://villa.example:8443/app/ensarvenna/init_android.php?installsend=1&lang=Japanese", true,
         "villa.example", 8443, "/app/ensarvenna/init_android.php?installsend=1&lang=Japanese"},
        {"http://villa.example?x=1", false, "villa.example", 80, "/?x=1"},
        {"http://villa.example/a#frag", false, "villa.example", 80, "/a"},
        {"http://[::1]:8080/p?q", false, "::1", 8080, "/p?q"},
        {"http://127.0.0.1:1/%7Euser/caf\xc3\xa9", false, "127.0.0.1", 1, "/%7Euser/caf%C3%A9"},
        {"http://villa.example/a\r\nX-Injected: 1", false, "villa.example", 80, "/a%0D%0AX-Injected:%201"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = engine::parseHttpUrl(c.url);
        ASSERT_TRUE(url) << url.error().message();
        EXPECT_EQ(url->https, c.https);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->target, c.target);
    }
}

}  // namespace
