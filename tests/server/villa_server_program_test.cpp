// The villa-server program: its first start on a fresh data folder, and HTTPS.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "server/server_test_support.h"
#include "villa-server/credentials.h"
#include "villa-server/server_settings.h"
#include "villa-server/villa_server.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program on `folder` until it says where it listens, sends one report, stops it
// with SIGTERM, and gives what it printed.
std::string startReportAndStop(const fs::path& folder, const fs::path& logFile, int& exitStatus) {
    // Stays -1 unless the program ends by itself, so a failed spawn cannot look like a clean exit.
    exitStatus = -1;
    const fs::path out = folder.parent_path() / "terminal.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output goes beside the data folder, since the first start has to find that folder
    // missing. Truncating matters on the second run: the old text holds the first run's port,
    // which would be taken for the new one.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {VILLA_SERVER_PROGRAM, "--data-dir", folder.string(), "--port", "0", "--log",
                                     logFile.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && pid > 0;
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_TRUE(spawned);
    if (!spawned) return {};
    int port = 0;
    // Waits up to 400 times 25 ms, about ten seconds, and stops at the first line that names a
    // port.
    for (int i = 0; i < 400 && port == 0; ++i) {
        std::smatch m;
        const std::string text = readAll(out);
        if (std::regex_search(text, m, std::regex("listening on http://127.0.0.1:([0-9]+)"))) port = std::stoi(m[1]);
        else std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_GT(port, 0) << readAll(out);
    if (port > 0) {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get("/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=b&lang=English");
        EXPECT_TRUE(r && r->status == 200);
    }
    // Sent even when no port was found; otherwise waitpid would wait for a server that goes on
    // running.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit. A program ended by the signal itself
    // gives -1, so the tests' check for 0 also proves that SIGTERM is handled.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return readAll(out);
}

}  // namespace

TEST(VillaServerProgram, AFirstStartMakesAPasswordShowsItOnceAndKeepsOnlyItsHash) {
    // Used for its scratch folder alone, which is removed at the end; its own store is not opened.
    server_testing::FreshStore scratch(server_testing::BackEnd::Sqlite);
    const fs::path folder = fs::path(scratch.folder) / "data";  // made by the server
    const fs::path log = fs::path(scratch.folder) / "requests.log";
    int status = -1;
    const std::string first = startReportAndStop(folder, log, status);
    EXPECT_EQ(status, 0);
    std::smatch m;
    // Asserted, since the checks below need the password. With an empty one, every search of the
    // settings and the log would report a find.
    ASSERT_TRUE(std::regex_search(first, m, std::regex("shown only this once: ([A-Za-z0-9]{20})"))) << first;
    const std::string password = m[1];

    const std::string settingsText = readAll(folder / "villa-server.json");
    EXPECT_EQ(settingsText.find(password), std::string::npos) << "the password itself is not kept";
    const auto settings = nlohmann::json::parse(settingsText);
    EXPECT_TRUE(villa_server::verifyPassword(password, settings["adminPasswordHash"]));
    // One character more must fail, so the check may not stop at the length of the right password.
    EXPECT_FALSE(villa_server::verifyPassword(password + "x", settings["adminPasswordHash"]));
    // Masks out all but the bits of group and others. Mode 0600 leaves nothing and passes; 0640
    // leaves 0040 and fails.
    EXPECT_EQ(fs::status(folder / "villa-server.json").permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
    EXPECT_TRUE(fs::exists(folder / "villa-server.db"));

    const std::string second = startReportAndStop(folder, log, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(second.find("password"), std::string::npos) << "a second start makes no new one:\n" << second;
    // Compared as text, so a second start may not even rewrite the file in another layout or with
    // a new hash of the same password.
    EXPECT_EQ(readAll(folder / "villa-server.json"), settingsText);

    // Both runs were given the same log file, so this looks at the second start as well as at the
    // one that showed the password.
    const std::string logged = readAll(log);
    EXPECT_NE(logged.find("\"GET /app/ensarvenna/init_android.php?installsend=1"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(password), std::string::npos) << "the log file never sees the password";

    std::string error;
    // Both programs have been waited for by now, so nothing else has the database open and the
    // count is final.
    auto store = villa_server::ReportStore::openSqlite((folder / "villa-server.db").string(), error);
    ASSERT_TRUE(store) << error;
    int64_t n = 0;
    ASSERT_TRUE(store->reportCount(n, error));
    EXPECT_EQ(n, 2) << "one report from each run";
}

TEST(VillaServerProgram, TheSettingsNameTheOriginsThatMayReadTheAnswersAndRefuseAWrongType) {
    server_testing::FreshStore scratch(server_testing::BackEnd::Sqlite);
    const fs::path folder = fs::path(scratch.folder) / "settings";
    fs::create_directories(folder);
    struct Case {
        std::string file;
        bool read;
        std::vector<std::string> origins;
    };
    // A missing key means an empty list and is no error. A string in place of the list is refused,
    // and so is a list that holds a number; `read` says which outcome is expected.
    const std::vector<Case> cases = {
        {R"({"adminPasswordHash": "x"})", true, {}},
        {R"({"adminPasswordHash": "x", "allowedOrigins": ["https://play.example.org", "*"]})",
         true,
         {"https://play.example.org", "*"}},
        {R"({"adminPasswordHash": "x", "allowedOrigins": "https://play.example.org"})", false, {}},
        {R"({"adminPasswordHash": "x", "allowedOrigins": [1]})", false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        // Each case overwrites the file of the one before, and the stream is closed again before
        // the settings are loaded.
        std::ofstream(folder / "villa-server.json") << k.file;
        // New for each case, so origins read earlier cannot stand in for ones that were not read.
        villa_server::ServerSettings settings;
        std::string password, error;
        EXPECT_EQ(villa_server::loadSettings(folder.string(), settings, password, error), k.read) << error;
        if (k.read) {
            EXPECT_EQ(settings.allowedOrigins, k.origins);
        } else {
            // The error has to name the setting, so that whoever edits the file knows which entry
            // to correct.
            EXPECT_NE(error.find("allowedOrigins"), std::string::npos) << error;
        }
    }
}

TEST(VillaServer, ServesHttpsWhenACertificateAndKeyAreConfiguredAndMarksItsCookiesSecure) {
    server_testing::FreshStore fresh(server_testing::BackEnd::Sqlite);
    const std::string cert = fresh.folder + "/cert.pem", key = fresh.folder + "/key.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                             " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string error;
    auto store = fresh.open(error);
    ASSERT_TRUE(store) << error;
    villa_server::VillaServer::Options o;
    o.network.certFile = cert;
    o.network.keyFile = key;
    o.passwordHash = villa_server::hashPassword("x");
    villa_server::VillaServer server(o, *store, {});
    ASSERT_TRUE(server.start(error)) << error;
    // rfind with position 0 looks at the start only, so this asks whether the address begins with
    // https. The port is left open.
    EXPECT_EQ(server.baseUrl().rfind("https://127.0.0.1:", 0), 0u);

    httplib::SSLClient c("127.0.0.1", server.port());
    // A self-signed certificate is its own issuer, so naming it as the CA lets the client verify
    // it in earnest. Without this line the verification switched on next would refuse the
    // connection.
    c.set_ca_cert_path(cert.c_str());
    c.enable_server_certificate_verification(true);
    auto report =
        c.Get("/app/ensarvenna/init_android.php?installsend=1&os=android&version=1.0.1&bundle=b&lang=English");
    ASSERT_TRUE(report) << httplib::to_string(report.error());
    EXPECT_EQ(report->status, 200);
    auto login = c.Get("/admin/login");
    ASSERT_TRUE(login);
    // The login page already sets a cookie, so the flag can be checked without logging in.
    EXPECT_NE(login->get_header_value("Set-Cookie").find("; Secure"), std::string::npos);

    // Plain HTTP on the HTTPS port gets nothing it can read as an answer.
    std::string plain = server_testing::rawExchange(server.port(), "GET / HTTP/1.1\r\n\r\n", 3);
    // An empty reply passes as well as an error; what must not come back is a readable 200.
    EXPECT_EQ(plain.rfind("HTTP/1.1 200", 0), std::string::npos);

    // The certificate is good and the key file does not exist. The fault has to show at start(),
    // with the file's name in the error, and not at the first connection.
    villa_server::VillaServer broken({{"127.0.0.1", 0, {}, 1, cert, fresh.folder + "/missing.pem"}}, *store, {});
    EXPECT_FALSE(broken.start(error));
    EXPECT_NE(error.find("missing.pem"), std::string::npos) << error;
}
