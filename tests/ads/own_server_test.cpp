// Our server's test mode: its configuration (presets, JSON file, command line), what it answers
// for each fault, the log of requests, "down", slow answers, and the program itself.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "own-server/own_server.h"

using namespace own_server;
using nlohmann::json;

// Tests OwnServer on three levels: building its configuration from presets, JSON and arguments,
// serving requests inside the test process, and running the program as a child process. The
// configuration tests open no connection. The serving tests pass a ServerConfig to Running, which
// starts the server at once, and compare what the client receives with the server's own record and
// its log lines. The last test learns the port from the child's first output line, sends one
// request and ends the child with SIGTERM. The child inherits environ, which POSIX leaves to the
// program to declare.
extern char** environ;

namespace {

// Lays the preset over a default configuration. An unknown name fails the test but still returns a
// configuration, so the caller carries on.
ServerConfig withPreset(const std::string& preset) {
    ServerConfig c;
    std::string error;
    EXPECT_TRUE(applyPreset(c, preset, error)) << error;
    return c;
}

// Keeps a server running for as long as the object lives and collects its log lines. The log
// callback holds this pointer, so the object has to stay in place; the mutex member already rules
// out copying and moving.
struct Running {
    explicit Running(ServerConfig config)
        : server(std::move(config), [this](const std::string& l) {
              std::lock_guard lock(mutex);
              lines.push_back(l);
          }) {
        // Fatal assertions cannot be used in a constructor, so a failed start is only recorded
        // here, and a test that depends on it asserts on started.
        std::string error;
        started = server.start(error);
        EXPECT_TRUE(started) << error;
    }
    // Each call opens a new connection. The read timeout of 5 seconds is well above the 0.4 second
    // delay tested here; the one-minute case needs a client of its own.
    httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
        return client.Get(target.c_str());
    }
    // Returns a copy taken under the lock, since the server may add a line from another thread.
    std::vector<std::string> log() {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The mutex and the lines are declared before the server, so they are built first and
    // destroyed last. The callback can use them for as long as the server exists.
    std::mutex mutex;
    std::vector<std::string> lines;
    OwnServer server;
    bool started = false;
};

const std::string kReport =
    "/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=b&lang=Japanese";

}  // namespace

// ---------------------------------------------------------------- configuration

TEST(OwnServerConfig, PresetsGiveTheirAnswers) {
    const struct {
        const char* preset;
        const char* member;
        json value;  // null: the member is absent
        // The size of the whole answer: ten members in a full one, a single one when only apply is
        // sent.
        size_t members;
    } cases[] = {
        {"normal", "apply", "0", 10},
        {"normal", "ads_kidou", "1", 10},
        {"apply", "apply", "1", 10},
        {"jisha", "jisha_webview", "1", 10},
        {"apply-only", "apply", "1", 1},
        {"apply-only", "pause_limit_secound", nullptr, 1},
        {"decimal-iriguti", "iriguti_limit_secound", "30.5", 10},
    };
    for (auto& c : cases) {
        ServerConfig config = withPreset(c.preset);
        EXPECT_EQ(config.answer.size(), c.members) << c.preset;
        if (c.value.is_null()) EXPECT_FALSE(config.answer.contains(c.member)) << c.preset;
        else EXPECT_EQ(config.answer.value(c.member, json()), c.value) << c.preset << " " << c.member;
        // The game refuses a bare number where it expects a text, so a preset with one would act
        // as a faulty answer.
        for (auto& [key, v] : config.answer.items()) EXPECT_TRUE(v.is_string()) << c.preset << " " << key;
    }
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(applyPreset(config, "weird", error));
    EXPECT_NE(error.find("weird"), std::string::npos);
}

TEST(OwnServerConfig, AJsonFileSetsAnswersFaultsAndThePanel) {
    ServerConfig c;
    std::string error;
    // The members build on each other: the preset fills the answer, set replaces menu_limit_count
    // and adds extra, and unset takes tenjin away. The port is only stored, as no server is
    // started here.
    ASSERT_TRUE(applyConfigJson(c, R"({"port": 8123, "preset": "jisha", "set": {"menu_limit_count": "5", "extra": 7},
        "unset": ["tenjin"], "fault": "malformed", "slowSeconds": 1.5,
        "panel": {"fault": "500", "slowSeconds": 2, "title": "T", "text": "X", "link": "https://l.example/", "linkText": "L"}})",
                                error))
        << error;
    EXPECT_EQ(c.port, 8123);
    EXPECT_EQ(c.answer["jisha_webview"], "1");
    EXPECT_EQ(c.answer["menu_limit_count"], "5");
    EXPECT_EQ(c.answer["extra"], 7) << "members are sent as given, texts or not";
    EXPECT_FALSE(c.answer.contains("tenjin"));
    EXPECT_EQ(c.install.fault, Fault::MalformedJson);
    EXPECT_DOUBLE_EQ(c.install.slowSeconds, 1.5);
    EXPECT_EQ(c.panel.fault, Fault::Http500);
    EXPECT_DOUBLE_EQ(c.panel.slowSeconds, 2);
    EXPECT_EQ(c.page.title, "T");
    EXPECT_EQ(c.page.linkText, "L");

    const struct {
        const char* text;
        // A piece of the error that must be present. The dotted path tells the member apart: a bad
        // slowSeconds inside panel is reported as config.panel.slowSeconds. 1E400 is too large for
        // a double, so the parser already rejects it and no port check is reached; 70000 parses,
        // but lies above 65535, the highest port.
        const char* mentions;
    } bad[] = {
        {"{", "not valid JSON"},
        {R"({"port": 1E400})", "not valid JSON"},
        {"[]", "JSON object"},
        {R"({"fault": "sometimes"})", "config.fault"},
        {R"({"panel": {"slowSeconds": -1}})", "config.panel.slowSeconds"},
        {R"({"port": 70000})", "config.port"},
        {R"({"answer": "apply=1"})", "config.answer"},
        {R"({"unset": [1]})", "config.unset"},
        {R"({"panel": {"title": 3}})", "config.panel.title"},
    };
    for (auto& b : bad) {
        ServerConfig ignored;
        std::string why;
        EXPECT_FALSE(applyConfigJson(ignored, b.text, why)) << b.text;
        EXPECT_NE(why.find(b.mentions), std::string::npos) << b.text << ": " << why;
    }
}

TEST(OwnServerConfig, TheCommandLineAppliesAfterTheConfigFile) {
    // The random number keeps test runs on the same machine from sharing a file.
    auto file = std::filesystem::temp_directory_path() /
                ("villa-server-config-" + std::to_string(std::random_device()()) + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // arguments are parsed.
    std::ofstream(file) << R"({"preset": "apply", "fault": "500", "port": 9000})";
    ProgramOptions o;
    std::string error;
    // The argument --set stands before --config and still wins, so the file is applied first
    // wherever it is named. Its fault "500" gives way to "empty", while port 9000, which no
    // argument touches, stays.
    ASSERT_TRUE(
        parseArguments({"--set", "ads_kidou=9", "--config", file.string(), "--fault", "empty", "--slow", "0.5",
                        "--panel-fault", "malformed", "--panel-slow", "2", "--unset", "tenjin", "--log", "x.log"},
                       o, error))
        << error;
    std::filesystem::remove(file);
    EXPECT_EQ(o.config.answer["apply"], "1") << "from the file";
    EXPECT_EQ(o.config.answer["ads_kidou"], "9") << "the command line wins over the file";
    EXPECT_FALSE(o.config.answer.contains("tenjin"));
    EXPECT_EQ(o.config.port, 9000);
    EXPECT_EQ(o.config.install.fault, Fault::EmptyBody);
    EXPECT_DOUBLE_EQ(o.config.install.slowSeconds, 0.5);
    EXPECT_EQ(o.config.panel.fault, Fault::MalformedJson);
    EXPECT_DOUBLE_EQ(o.config.panel.slowSeconds, 2);
    EXPECT_EQ(o.logFile, "x.log");

    // One kind of mistake each: a port that is no number, a missing value, a pair without an
    // equals sign, an unknown fault, an unknown option, an unreadable file and a stray word.
    const std::vector<std::vector<std::string>> bad = {{"--port", "http"},
                                                       {"--slow"},
                                                       {"--set", "novalue"},
                                                       {"--fault", "often"},
                                                       {"--bogus", "1"},
                                                       {"--config", "/nonexistent/villa-server.json"},
                                                       {"stray"}};
    for (auto& args : bad) {
        ProgramOptions ignored;
        std::string why;
        EXPECT_FALSE(parseArguments(args, ignored, why)) << args.front();
        EXPECT_FALSE(why.empty());
    }
    ProgramOptions down;
    ASSERT_TRUE(parseArguments({"--down"}, down, error));
    EXPECT_TRUE(down.config.down);
}

// ---------------------------------------------------------------- serving

TEST(OwnServer, AnswersTheInstallReportAsEachFaultSaysAndLogsEveryRequest) {
    // Two of the faults still answer with status 200, so a client has to look at the body to
    // notice them. The 500 answer has a body, but not one that parses.
    const struct {
        Fault fault;
        int status;
        bool parses;
        bool empty;
    } cases[] = {
        {Fault::None, 200, true, false},
        {Fault::Http500, 500, false, false},
        {Fault::EmptyBody, 200, false, true},
        {Fault::MalformedJson, 200, false, false},
    };
    for (auto& c : cases) {
        ServerConfig config = withPreset("jisha");
        config.install.fault = c.fault;
        // A new server for each case starts with an empty record and log, which is why exactly one
        // entry is expected in both.
        Running r(config);
        auto result = r.get(kReport);
        ASSERT_TRUE(result) << faultName(c.fault);
        EXPECT_EQ(result->status, c.status) << faultName(c.fault);
        EXPECT_EQ(result->body.empty(), c.empty) << faultName(c.fault);
        // An empty text is not valid JSON either, so the empty body counts as one that does not
        // parse.
        EXPECT_EQ(json::accept(result->body), c.parses) << faultName(c.fault) << ": " << result->body;
        if (c.parses) {
            EXPECT_EQ(json::parse(result->body), config.answer);
        }

        // Nothing waits here: the entry and the log line must be complete by the time the client
        // has its answer.
        auto seen = r.server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, "GET");
        EXPECT_EQ(seen[0].target, kReport) << "the address arrives byte for byte";
        EXPECT_EQ(seen[0].status, c.status);
        auto lines = r.log();
        ASSERT_EQ(lines.size(), 1u);
        // A match at position 0 makes this a test of how the line begins. The blank after the
        // status keeps a longer number from matching.
        EXPECT_EQ(lines[0].rfind("127.0.0.1 \"GET " + kReport + "\" " + std::to_string(c.status) + " ", 0), 0u)
            << lines[0];
    }
}

TEST(OwnServer, ServesThePanelPageAndAnswersOtherAddressesWithNotFound) {
    ServerConfig config;
    // The angle brackets must arrive escaped, or the browser would take part of the title for a
    // tag.
    config.page.title = "Our <games>";
    Running r(config);
    const std::string panel = "/app/zentads.php?appid=com.example&version=1.0.1&os=Android";
    auto page = r.get(panel);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<title>Our &lt;games&gt;</title>"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("href=\"" + config.page.link + "\""), std::string::npos);

    auto other = r.get("/app/other/init_android.php");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    auto seen = r.server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, panel);
    EXPECT_EQ(seen[0].answered, "panel page");
    EXPECT_EQ(seen[1].status, 404);

    config.panel.fault = Fault::Http500;
    // The running server takes the new configuration on the same port, with no restart.
    r.server.setConfig(config);
    auto failing = r.get(panel);
    ASSERT_TRUE(failing);
    EXPECT_EQ(failing->status, 500) << "new faults hold for the requests that follow";
}

TEST(OwnServer, DownRefusesEveryConnectionAndSeesNoRequest) {
    ServerConfig config;
    config.down = true;
    Running r(config);
    ASSERT_TRUE(r.started);
    // A server that is down still starts successfully and has a port, so clients have an address
    // that refuses them.
    EXPECT_GT(r.server.port(), 0);
    auto result = r.get(kReport);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error(), httplib::Error::Connection);
    EXPECT_TRUE(r.server.requests().empty());
}

TEST(OwnServer, ASlowAnswerWaitsAndStoppingCutsTheWaitShort) {
    ServerConfig config;
    config.install.slowSeconds = 0.4;
    {
        Running r(config);
        // The clock starts before the request is sent, and only a lower bound is checked, since a
        // busy machine may take longer.
        auto start = std::chrono::steady_clock::now();
        auto result = r.get(kReport);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    }
    config.install.slowSeconds = 60;
    auto r = std::make_unique<Running>(config);
    httplib::Client client("127.0.0.1", r->server.port());
    // Longer than the 60 second delay, so the client does not give up by itself and only stop()
    // can end the wait early.
    client.set_read_timeout(120);
    // Get blocks until the answer comes, so it needs its own thread. The loop below waits until
    // the server has listed the request; stopping sooner could miss it.
    std::thread waiting([&] { client.Get(kReport.c_str()); });
    while (r->server.requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    r->server.stop();  // returns long before the minute is up
    // The thread uses the client by reference, so it must end before the client is destroyed.
    waiting.join();
    // The interrupted request is answered with 503, and the record can still be read after the
    // stop.
    EXPECT_EQ(r->server.requests()[0].status, 503);
}

TEST(OwnServer, ThePortInUseIsReportedNotFatal) {
    Running first{ServerConfig{}};
    ServerConfig same;
    // Takes the port the first server really holds, so the second start is bound to collide with
    // it.
    same.port = first.server.port();
    OwnServer second(same);
    std::string error;
    EXPECT_FALSE(second.start(error));
    EXPECT_NE(error.find(std::to_string(same.port)), std::string::npos) << error;
}

// ---------------------------------------------------------------- the program

TEST(OwnServerProgram, TheTestModeServesUntilTerminatedAndLogsRequestsToTheTerminalAndTheLogFile) {
    auto log =
        std::filesystem::temp_directory_path() / ("villa-server-" + std::to_string(std::random_device()()) + ".log");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe; the read end stays with the
    // test.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = VILLA_SERVER_PROGRAM;
    std::vector<std::string> args = {program, "--test-mode", "--preset", "apply", "--log", log.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must stay unchanged until the child is
    // spawned. The list has to end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the test's own write end closed, a child that exits early gives end of file, and fgets
    // does not block forever.
    close(out[1]);
    FILE* output = fdopen(out[0], "r");
    char line[256] = {};
    // Blocks until the child prints its first line, which also serves as the wait for the program
    // to come up.
    ASSERT_NE(fgets(line, sizeof line, output), nullptr);
    std::string first = line;
    auto at = first.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << first;
    int port = std::stoi(first.substr(at + 17));

    httplib::Client client("127.0.0.1", port);
    auto result = client.Get(kReport.c_str());
    ASSERT_TRUE(result);
    EXPECT_EQ(json::parse(result->body)["apply"], "1");
    ASSERT_NE(fgets(line, sizeof line, output), nullptr);
    EXPECT_EQ(std::string(line).rfind("127.0.0.1 \"GET " + kReport + "\" 200 ", 0), 0u) << line;

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // Closed only after the child has ended, so the child never writes to a pipe without a reader.
    fclose(output);
    // A process killed by the signal itself would not count as exited, so this holds only if the
    // program handles SIGTERM and returns 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Read after the child has ended, when everything it wrote is in the file.
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(log);
    EXPECT_NE(ss.str().find("\"GET " + kReport + "\" 200 "), std::string::npos) << ss.str();
}
