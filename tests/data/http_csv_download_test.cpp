/*
 * Runs HttpCsvLoader's downloads against a real HTTP server on loopback, from the request to the
 * event that hands over the text. The server notes what was asked for and answers from its own
 * threads, while the test steps the world's frames until an event or a log entry appears. Failures
 * raise no event, so those tests look for the log entry and check that the handlers stayed silent.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "data/http_csv_loader.h"
#include "data_test_support.h"
#include "platform/game_object.h"
#include "platform/http_client.h"
#include "platform/world.h"

namespace {

using data_test::LogCapture;
using namespace std::chrono_literals;

// A spreadsheet service on loopback that answers every sheet export with a fixed reply.
class SheetServer {
public:
    SheetServer() {
        // The group in the pattern captures the document id, so a request for
        // /spreadsheets/d/doc-123/gviz/tq records "doc-123".
        server_.Get(R"(/spreadsheets/d/([^/]+)/gviz/tq)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                document_ = req.matches[1];
                format_ = req.get_param_value("tqx");
                sheet_ = req.get_param_value("sheet");
            }
            // The lock is already released here, so a slow answer does not hold up a test that
            // reads the recorded request.
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            res.status = status.load();
            res.set_content(body, "text/csv");
        });
        // Binding comes before the thread starts, so the port is known to host() as soon as the
        // constructor returns. The loop then waits up to 5000 rounds of 1 ms for the server to
        // run.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    // stop() makes the listening call return; without it the join would wait forever.
    ~SheetServer() {
        server_.stop();
        thread_.join();
    }

    std::string host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string document() {
        std::lock_guard lock(mutex_);
        return document_;
    }
    std::string format() {
        std::lock_guard lock(mutex_);
        return format_;
    }
    std::string sheet() {
        std::lock_guard lock(mutex_);
        return sheet_;
    }

    // Atomic because a test changes them while the server's threads may be reading them. The body
    // is const and needs no such care.
    std::atomic<int> status{200};
    std::atomic<int> delayMs{0};
    const std::string body = "name,stat\r\na_door,OPEN\r\n";

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string document_, format_, sheet_;
};

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client takes the world's poster, so it can be made only once the world exists.
        world.services().http = std::make_shared<engine::HttpClient>(world.poster());
        object = world.createObject("Loader");
        loader = object->addComponent<HttpCsvLoader>();
        loader->spreadsheetHost = server.host();
        loader->documentId = "doc-123";
        // The prefix shows which of the two events brought a text.
        loader->CompleteHandler.add("test", [this](const std::string& t) { texts.push_back("sheet:" + t); });
        loader->HintCompleteHandler.add("test", [this](const std::string& t) { texts.push_back("hint:" + t); });
    }
    // SHEET_NAME is static and outlives the fixture; without the reset, the hint test's "HINT"
    // would leak into the tests after it.
    void TearDown() override { HttpCsvLoader::SHEET_NAME = "STAGE1"; }

    // Runs frames until the condition holds or a few real seconds have passed.
    bool runUntil(const std::function<bool()>& done) {
        // The limit is 10 s of real time, so a missing answer ends in a failed assertion and not
        // in a hang. The short sleep gives the server's threads time to work between frames.
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < limit) {
            world.frame(1.0 / 60, 1.0 / 60);
            std::this_thread::sleep_for(2ms);
        }
        // Asked once more after the loop, so a condition met in the last frame still counts.
        return done();
    }
    // Runs frames for a while, long enough for a loopback answer to arrive.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + 500ms;
        while (std::chrono::steady_clock::now() < until) {
            world.frame(1.0 / 60, 1.0 / 60);
            std::this_thread::sleep_for(2ms);
        }
    }

    // Members are destroyed in reverse order, so the world goes before the server. The fixture
    // never frees object or loader itself.
    SheetServer server;
    engine::World world{engine::Services{}};
    engine::GameObject* object = nullptr;
    HttpCsvLoader* loader = nullptr;
    std::vector<std::string> texts;
};

TEST_F(DownloadTest, ASheetExportGoesToCompleteHandler) {
    // Filled beforehand so that the last check can tell that CSVLoadStart empties the buffer.
    loader->data[0] = "old";
    loader->CSVLoadStart();
    ASSERT_TRUE(runUntil([&] { return !texts.empty(); }));
    // The handler gets the body as sent, with its CR LF line ends and its header line.
    EXPECT_EQ(texts, std::vector<std::string>{"sheet:name,stat\r\na_door,OPEN\r\n"});
    EXPECT_EQ(server.document(), "doc-123");
    EXPECT_EQ(server.format(), "out:csv");
    EXPECT_EQ(server.sheet(), "STAGE1");
    EXPECT_EQ(loader->data[0], "");
}

TEST_F(DownloadTest, TheHintSheetGoesToHintCompleteHandler) {
    HttpCsvLoader::SHEET_NAME = "HINT";
    loader->CSVHintLoadStart();
    ASSERT_TRUE(runUntil([&] { return !texts.empty(); }));
    EXPECT_EQ(texts, std::vector<std::string>{"hint:name,stat\r\na_door,OPEN\r\n"});
    EXPECT_EQ(server.sheet(), "HINT");
}

// The counterpart of the first test: CSVLoadRestart downloads as well but leaves the old buffer
// contents in place.
TEST_F(DownloadTest, TheRestartKeepsTheBuffer) {
    loader->data[99] = "kept";
    loader->CSVLoadRestart();
    ASSERT_TRUE(runUntil([&] { return !texts.empty(); }));
    EXPECT_EQ(loader->data[99], "kept");
}

TEST_F(DownloadTest, AnHttpErrorIsLoggedAndRaisesNothing) {
    // The body is still sent with the error, so the empty list at the end shows that the status
    // decides and not the presence of text.
    server.status = 500;
    LogCapture log;
    loader->CSVLoadStart();
    ASSERT_TRUE(runUntil([&] { return log.contains("HttpCsvLoader/CSVLoadStart"); }));
    EXPECT_TRUE(log.contains("HTTP 500"));
    // The log entry alone does not rule out an event that follows it, so more frames run before
    // the list is checked.
    settle();
    EXPECT_TRUE(texts.empty());
}

TEST_F(DownloadTest, AnUnreachableServiceIsLoggedAndRaisesNothing) {
    loader->spreadsheetHost = "http://127.0.0.1:1";
    LogCapture log;
    loader->CSVLoadStart();
    ASSERT_TRUE(runUntil([&] { return log.contains("HttpCsvLoader/CSVLoadStart"); }));
    settle();
    EXPECT_TRUE(texts.empty());
}

TEST_F(DownloadTest, AnAnswerForADestroyedLoaderIsDropped) {
    // The delay keeps the answer back until the loader has been destroyed.
    server.delayMs = 200;
    bool raised = false;
    loader->CompleteHandler.add("late", [&](const std::string&) { raised = true; });
    loader->CSVLoadStart();
    world.destroy(object);
    world.frame(1.0 / 60, 1.0 / 60);
    // One second is five times the server's delay, enough for the answer to arrive while frames
    // still run.
    const auto until = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < until) {
        world.frame(1.0 / 60, 1.0 / 60);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(raised);
}

TEST(DownloadWithoutClient, IsLoggedAndRaisesNothing) {
    // Empty services hold no HTTP client, so the start has to fail with a log entry and without
    // using one.
    engine::World world{engine::Services{}};
    auto* loader = world.createObject("Loader")->addComponent<HttpCsvLoader>();
    bool raised = false;
    loader->CompleteHandler.add("t", [&](const std::string&) { raised = true; });
    LogCapture log;
    loader->CSVLoadStart();
    world.frame(1.0 / 60, 1.0 / 60);
    EXPECT_TRUE(log.contains("HttpCsvLoader/CSVLoadStart"));
    EXPECT_FALSE(raised);
}

}  // namespace
