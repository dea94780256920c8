// villa-server: the studio's server for the game. Keeps every install report in its store,
// answers with the switches and limits set on its admin page, serves the panel page, and
// logs every request to the terminal (and to --log FILE). In its test mode it answers as told
// instead (presets, faults, slow answers) and keeps nothing. Runs until interrupted.
#include <signal.h>

#include <fstream>
#include <iostream>
#include <mutex>

#include "own-server/own_server.h"
#include "villa-server/credentials.h"
#include "villa-server/server_settings.h"
#include "villa-server/villa_server.h"

namespace {

constexpr const char* kUsage =
    "usage: villa-server [--data-dir DIR] [--host HOST] [--port N] [--log FILE]\n"
    "       villa-server --hash-password        (reads a password on the standard input)\n"
    "       villa-server --test-mode [options]  (--test-mode --help for its options)\n"
    "  DIR defaults to ./villa-server-data; its villa-server.json holds the settings.\n";

// One lock covers both outputs, so lines logged from several threads stay whole and come in the
// same order on the terminal and in the file. Each line is flushed at once. After a failed write
// the file is passed over, while the terminal still gets its lines.
struct Output {
    std::mutex mutex;
    std::ofstream file;
    void line(const std::string& text) {
        std::lock_guard lock(mutex);
        std::cout << text << std::endl;
        if (file) file << text << std::endl;
    }
};

// No path means no log was asked for and counts as success. An existing file is appended to, so a
// restart keeps the earlier lines.
bool openLog(Output& out, const std::string& path) {
    if (path.empty()) return true;
    out.file.open(path, std::ios::app);
    if (!out.file) std::cerr << "villa-server: cannot write " << path << "\n";
    return static_cast<bool>(out.file);
}

// The server's threads inherit this mask, so the signals reach only the wait.
sigset_t blockStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Changes the calling thread's mask only; threads started earlier would keep theirs and could
    // still be ended by the signal.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    return set;
}

// Returns 2 for bad arguments or a log that cannot be opened, 1 when the server does not start,
// and 0 after help or an ordinary stop.
int runTestMode(const std::vector<std::string>& args) {
    own_server::ProgramOptions options;
    std::string error;
    if (!own_server::parseArguments(args, options, error)) {
        std::cerr << "villa-server: " << error << "\n" << own_server::kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << own_server::kUsage;
        return 0;
    }
    // Declared before the server, whose callback holds a reference to it, so it is destroyed after
    // the server.
    Output out;
    if (!openLog(out, options.logFile)) return 2;
    sigset_t stop = blockStopSignals();
    own_server::OwnServer server(options.config, [&](const std::string& l) { out.line(l); });
    if (!server.start(error)) {
        std::cerr << "villa-server: " << error << "\n";
        return 1;
    }
    if (options.config.down)
        out.line("down: " + server.baseUrl() + " is bound but never accepts, so every connection is refused");
    else out.line("listening on " + server.baseUrl() + " (test mode)");
    int received = 0;
    // Sleeps here until SIGINT or SIGTERM arrives. Both lead to the same orderly stop, so the
    // number received is not looked at.
    sigwait(&stop, &received);
    server.stop();
    return 0;
}

// Starts the server in a fixed order: options, settings file, overrides, log, store, network. Each
// step needs the ones before it. The exit codes are those of runTestMode, with 1 also for settings
// or a store that cannot be opened.
int runServer(const std::vector<std::string>& args) {
    std::string dataDir = "villa-server-data", host, logPath;
    // -1 means the option was not given, which leaves the port from the settings in force.
    int port = -1;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        // All options from here on take a value, so a last argument standing alone is an error;
        // the message depends on whether it looks like an option.
        if (i + 1 >= args.size()) {
            std::cerr << "villa-server: " << (a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected \"" + a + "\"")
                      << "\n"
                      << kUsage;
            return 2;
        }
        // Moves past the value as well, so the loop's own step lands on the next option. A word in
        // this place is taken as a value even if it starts with "--".
        const std::string& v = args[++i];
        if (a == "--data-dir") dataDir = v;
        else if (a == "--host") host = v;
        else if (a == "--log") logPath = v;
        else if (a == "--port") {
            try {
                port = std::stoi(v);
            } catch (const std::exception&) {
                // Text that is no number, or too large for an int, joins the range check below and
                // gets the same message.
                port = -2;
            }
            if (port < 0 || port > 65535) {
                std::cerr << "villa-server: \"" << v << "\" is not a port\n";
                return 2;
            }
        } else {
            std::cerr << "villa-server: unknown option \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }

    villa_server::ServerSettings settings;
    std::string newPassword, error;
    if (!villa_server::loadSettings(dataDir, settings, newPassword, error)) {
        std::cerr << "villa-server: " << error << "\n";
        return 1;
    }
    // The command line wins over the settings file, for this run only: the changed settings are
    // not written back here.
    if (!host.empty()) settings.host = host;
    if (port >= 0) settings.port = port;
    Output out;
    if (!openLog(out, logPath)) return 2;
    // Straight to the terminal, never into the log: whoever started the server reads it once.
    if (!newPassword.empty())
        std::cout << "villa-server: a new admin password was made; it is shown only this once: " << newPassword
                  << "\n  (only its hash is kept, in " << villa_server::inDataDir(dataDir, "villa-server.json") << ")"
                  << std::endl;

    // A connection string in the settings selects PostgreSQL; with an empty one the data is kept
    // in an SQLite file, whose name is resolved against the data directory.
    std::unique_ptr<villa_server::ReportStore> store =
        settings.postgres.empty()
            ? villa_server::ReportStore::openSqlite(villa_server::inDataDir(dataDir, settings.database), error)
            : villa_server::ReportStore::openPostgres(settings.postgres, settings.databaseConnections, error);
    if (!store) {
        std::cerr << "villa-server: " << error << "\n";
        return 1;
    }
    villa_server::VillaServer::Options options;
    options.network.host = settings.host;
    options.network.port = settings.port;
    options.network.limits = settings.limits;
    options.network.workers = settings.workers;
    options.network.certFile = villa_server::inDataDir(dataDir, settings.tlsCert);
    options.network.keyFile = villa_server::inDataDir(dataDir, settings.tlsKey);
    options.appName = settings.appName;
    options.passwordHash = settings.adminPasswordHash;
    options.allowedOrigins = settings.allowedOrigins;

    // Has to come before the server starts its threads, which take over the mask in force at that
    // moment.
    sigset_t stop = blockStopSignals();
    // The server works on the store by reference. The store is declared earlier and so is
    // destroyed later.
    villa_server::VillaServer server(options, *store, [&](const std::string& l) { out.line(l); });
    if (!server.start(error)) {
        std::cerr << "villa-server: " << error << "\n";
        return 1;
    }
    out.line("store: " + store->backEnd() + " (schema version " + std::to_string(store->schemaVersion()) + ")");
    out.line("listening on " + server.baseUrl() + "; admin page at " + server.baseUrl() + "/admin");
    int received = 0;
    sigwait(&stop, &received);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // A mode is recognised only as the first argument; the test mode gets the remaining ones,
    // without the switch itself.
    if (!args.empty() && args[0] == "--test-mode") return runTestMode({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "--hash-password") {
        std::string password;
        // Takes the first line only. getline drops the newline, so it does not become part of the
        // hashed password.
        std::getline(std::cin, password);
        if (password.empty()) {
            std::cerr << "villa-server: no password on the standard input\n";
            return 2;
        }
        std::cout << villa_server::hashPassword(password) << "\n";
        return 0;
    }
    return runServer(args);
}
