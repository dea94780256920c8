// own-server: our server for development and tests. Serves the install report and the ad
// panel page with the answers and faults asked for, logs every request to the terminal (and
// to --log FILE), and runs until it is interrupted.
#include <signal.h>

#include <fstream>
#include <iostream>
#include <mutex>

#include "own-server/own_server.h"

int main(int argc, char** argv) {
    own_server::ProgramOptions options;
    std::string error;
    if (!own_server::parseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "own-server: " << error << "\n" << own_server::kUsage;
        return 2;
    }
    if (options.help) {
        std::cout << own_server::kUsage;
        return 0;
    }
    std::ofstream logFile;
    if (!options.logFile.empty()) {
        logFile.open(options.logFile, std::ios::app);
        if (!logFile) {
            std::cerr << "own-server: cannot write " << options.logFile << "\n";
            return 2;
        }
    }

    // The server's threads inherit this mask, so the signals reach only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    own_server::OwnServer server(options.config, [&](const std::string& line) {
        std::cout << line << std::endl;
        if (logFile) logFile << line << std::endl;
    });
    if (!server.start(error)) {
        std::cerr << "own-server: " << error << "\n";
        return 1;
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
