// The server under load: slow clients beside the game's reports, more clients than the
// connection limit, and a kill without warning in the middle of a stream of reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "server/server_test_support.h"
#include "villa-server/credentials.h"
#include "villa-server/load_client.h"
#include "villa-server/villa_server.h"

using namespace villa_server;
using server_testing::BackEnd;

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives the server the
// environment of the tests.
extern char** environ;

namespace {

const std::string kReport =
    "/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=b&lang=English";

// Runs the server inside the test process on a new SQLite store. The order of the members matters:
// they are destroyed from the last to the first, so the server goes before the log and mutex its
// callback uses, and before the store it was given.
struct InProcess {
    explicit InProcess(Limits limits) : fresh(BackEnd::Sqlite) {
        std::string error;
        store = fresh.open(error);
        EXPECT_TRUE(store) << error;
        VillaServer::Options o;
        o.network.limits = limits;
        server = std::make_unique<VillaServer>(o, *store, [this](const std::string& l) {
            std::lock_guard lock(mutex);
            log += l + "\n";
        });
        EXPECT_TRUE(server->start(error)) << error;
    }
    int64_t reports() {
        // Starting from -1 keeps a count that failed from passing for an empty store.
        int64_t n = -1;
        std::string error;
        EXPECT_TRUE(store->reportCount(n, error)) << error;
        return n;
    }
    server_testing::FreshStore fresh;
    std::unique_ptr<ReportStore> store;
    std::mutex mutex;
    std::string log;
    std::unique_ptr<VillaServer> server;
};

// Polls about every 20 ms. The condition is tried before the clock, so one that already holds
// gives true even with no time left, and the last sleep can overrun the deadline slightly.
bool waitFor(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

TEST(ServerLoad, TwoHundredSlowClientsDoNotHoldUpTheReportsAndAreCutOffAtTheirDeadline) {
    Limits limits;
    // Five seconds outlast the 0.3 s pause and the 2 s of load below, so no slow client should
    // reach its deadline while the reports run.
    limits.requestSeconds = 5;
    InProcess s(limits);
    SlowClients slow(s.server->port(), 200, 1.0);
    ASSERT_EQ(slow.connected(), 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    LoadResult reports = runLoad(s.server->port(), kReport, 4, 2.0);
    EXPECT_EQ(slow.closedByServer(), 0) << "the slow clients were all still being read meanwhile";
    EXPECT_GT(reports.answered, 20);
    EXPECT_EQ(reports.failed, 0);
    // A generous bound: a report held up behind the slow clients would wait for their deadline.
    EXPECT_LT(reports.percentile(1.0), 2000.0) << "the slowest report, in ms";
    // The load ends without a kill here, so the counts must match exactly: nothing answered is
    // missing and nothing is stored twice.
    EXPECT_EQ(s.reports(), reports.answered);

    EXPECT_TRUE(waitFor([&] { return slow.closedByServer() == 200; }, 10)) << slow.closedByServer();
    // The server is still running and may add a line while the log is searched.
    std::lock_guard lock(s.mutex);
    EXPECT_NE(s.log.find("\" 408 request not complete in time"), std::string::npos);
}

TEST(ServerLoad, PastTheConnectionLimitTheLongestWaitingClientMakesRoom) {
    Limits limits;
    limits.connections = 50;
    InProcess s(limits);
    SlowClients slow(s.server->port(), 100, 1.0);
    ASSERT_EQ(slow.connected(), 100);  // the kernel accepts them; the server keeps 50
    LoadResult reports = runLoad(s.server->port(), kReport, 4, 1.5);
    EXPECT_GT(reports.answered, 20);
    EXPECT_EQ(reports.failed, 0);
    // With 100 slow clients and 50 places at least 50 must go. The connections of the load need
    // places too, so the number may be higher.
    EXPECT_GE(slow.closedByServer(), 50);
}

namespace {

// The program itself, in a scratch data folder, on a free port; killed at the end if still alive.
struct Program {
    Program(const std::string& folder, const nlohmann::json& settings) {
        // The unnamed stream is closed at the end of this statement, so the settings are on disk
        // before the program starts.
        std::ofstream(folder + "/villa-server.json") << settings.dump();
        output = folder + "/out.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // File actions run in the order they were added: stdout is opened on the log first, and
        // stderr then follows it there.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<std::string> args = {VILLA_SERVER_PROGRAM, "--data-dir", folder};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must stay unchanged until the spawn.
        // The list has to end with a null pointer.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn returns an error number instead of setting errno. After a failure pid is -1,
        // and it must not reach kill(), where -1 addresses all processes the user may signal.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0 || pid <= 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid <= 0) return;
        // With port 0 the system picks the port, so it is learned from the program's own output,
        // read again from the start on each try. If the line does not come within 20 seconds, port
        // stays 0 and the test stops there.
        waitFor(
            [&] {
                std::ifstream in(output);
                std::stringstream ss;
                ss << in.rdbuf();
                std::smatch m;
                const std::string text = ss.str();
                if (std::regex_search(text, m, std::regex("listening on http://127.0.0.1:([0-9]+)")))
                    port = std::stoi(m[1]);
                return port > 0;
            },
            20);
    }
    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Returns only once the process has ended, so its database can be opened next. Setting pid to
    // -1 keeps the destructor from signalling a number the system may have given to another
    // process.
    void killHard() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid = -1;
    int port = 0;
    std::string output;
};

class KilledUnderLoad : public ::testing::TestWithParam<BackEnd> {};

}  // namespace

TEST_P(KilledUnderLoad, EveryAcknowledgedReportIsStored) {
    server_testing::FreshStore fresh(GetParam());
    ASSERT_FALSE(fresh.where.empty()) << fresh.why;
    nlohmann::json settings = {{"host", "127.0.0.1"}, {"port", 0}, {"adminPasswordHash", hashPassword("x")}};
    // The key decides the back end: a file path under "database", a connection string under
    // "postgres".
    if (GetParam() == BackEnd::Sqlite) settings["database"] = fresh.where;
    else settings["postgres"] = fresh.where;
    Program program(fresh.folder, settings);
    ASSERT_GT(program.port, 0) << "the server did not start";

    constexpr int kConnections = 16;
    std::atomic<bool> stop{false};
    LoadResult load;
    // The 30 seconds are only an upper bound, since stop ends the load sooner. The thread writes
    // load, and the test reads it after join(), so it needs no lock.
    std::thread clients([&] { load = runLoad(program.port, kReport, kConnections, 30, &stop); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The kill comes before stop, so that the clients are still sending when the server dies. The
    // other way round, the reports could have run dry first.
    program.killHard();
    stop = true;
    clients.join();

    std::string error;
    auto store = fresh.open(error);
    ASSERT_TRUE(store) << error;
    int64_t stored = 0;
    ASSERT_TRUE(store->reportCount(stored, error)) << error;
    EXPECT_GT(load.answered, 100) << "the kill came in the middle of a stream of reports";
    // Each connection can have one report waiting for its answer at the kill, which may or may not
    // have been stored. With 500 answered, anything from 500 to 516 stored is right.
    EXPECT_GE(stored, load.answered) << "an answered report was lost";
    EXPECT_LE(stored, load.answered + kConnections) << "only reports in flight at the kill may be stored unanswered";
}

// The function names the test instances. GoogleTest takes only letters, digits and underscores
// there, which both names keep to.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, KilledUnderLoad, ::testing::Values(BackEnd::Sqlite, BackEnd::Postgres),
                         [](const auto& info) { return std::string(server_testing::backEndName(info.param)); });
