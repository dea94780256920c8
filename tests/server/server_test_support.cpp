/*
 * Gives tests empty databases and bare loopback connections. A FreshStore makes a scratch folder
 * and settles on a place in `where`: a SQLite file in that folder, or a new database on the one
 * PostgreSQL server that all stores of the run share. open() then turns that place into a report
 * store. A failure travels as an empty string with its reason in `why`, which open() passes on as
 * its error. The raw exchange stands apart from this and works on a socket from connectTo().
 */
#include "server/server_test_support.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>

namespace server_testing {

namespace fs = std::filesystem;

namespace {

// The random number keeps test programs that run at the same time out of each other's folders.
std::string scratchFolder(const std::string& what) {
    auto dir = fs::temp_directory_path() / (what + "-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    return dir.string();
}

struct ScratchPostgres {
    std::string folder, conninfo, why;
    ScratchPostgres() {
        folder = scratchFolder("villa-server-pg");
        const std::string command =
            std::string(VILLA_SERVER_SCRIPTS) + "/scratch-postgres.sh start " + folder + "/pg 2>&1";
        FILE* p = popen(command.c_str(), "r");
        std::string out;
        char buffer[512];
        while (p && fgets(buffer, sizeof buffer, p)) out += buffer;
        // The status is zero only when the script ran and succeeded; -1 stands for a pipe that
        // could not be opened. The script's stderr was joined to its output, so `why` can show
        // what went wrong.
        int status = p ? pclose(p) : -1;
        if (status != 0) {
            why = "the scratch PostgreSQL did not start: " + out;
            return;
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        // The script's last line is the connection string. From "ready\nhost=/tmp dbname=x" this
        // takes "host=/tmp dbname=x", and a single line is taken whole. The newlines at the end
        // had to go first, or the last line would be empty.
        conninfo = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    }
    ~ScratchPostgres() {
        const std::string command = std::string(VILLA_SERVER_SCRIPTS) + "/scratch-postgres.sh stop " + folder + "/pg";
        // The server is stopped before its files are removed. The error_code form of remove_all
        // reports a failure without throwing out of a destructor.
        [[maybe_unused]] int rc = std::system(command.c_str());
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

}  // namespace

const char* backEndName(BackEnd b) { return b == BackEnd::Sqlite ? "SQLite" : "PostgreSQL"; }

std::string scratchPostgres(std::string& why) {
    // Built by the first caller only, even with several threads. A failed start is not tried
    // again: later callers get the same reason.
    static ScratchPostgres server;  // stopped at exit
    why = server.why;
    return server.conninfo;
}

FreshStore::FreshStore(BackEnd b) : backEnd(b), folder(scratchFolder("villa-server-store")) {
    if (b == BackEnd::Sqlite) {
        where = folder + "/reports.db";
        return;
    }
    const std::string server = scratchPostgres(why);
    if (server.empty()) return;
    static std::atomic<int> next{0};
    // The process number and a counter give names such as t4711_0 and t4711_1, so stores of one
    // run do not collide.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(next++);
    auto admin = villa_server::connectPostgres(server, why);
    // `where` is filled in only once the database exists. Everything from "dbname=" on is
    // replaced: "host=/tmp dbname=x" becomes "host=/tmp dbname=t4711_0".
    if (!admin || !admin->run("CREATE DATABASE " + name, {}, nullptr, why)) return;
    where = server.substr(0, server.find("dbname=")) + "dbname=" + name;
}

// Removes the folder only. A PostgreSQL database stays until the scratch server itself is removed.
FreshStore::~FreshStore() {
    std::error_code ec;
    fs::remove_all(folder, ec);
}

std::unique_ptr<villa_server::ReportStore> FreshStore::open(std::string& error) const {
    if (where.empty()) {
        error = why;
        return nullptr;
    }
    return backEnd == BackEnd::Sqlite ? villa_server::ReportStore::openSqlite(where, error)
                                      : villa_server::ReportStore::openPostgres(where, 4, error);
}

int connectTo(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string rawExchange(int port, const std::string& bytes, double seconds) {
    int fd = connectTo(port);
    if (fd < 0) return {};
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error, where SIGPIPE would end the test program.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse before it has read it all
        sent += static_cast<size_t>(n);
    }
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // The time left is worked out anew for each wait, so an answer that trickles in cannot
        // stretch the total. On a timeout, what has arrived so far is still returned.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[4096];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace server_testing
