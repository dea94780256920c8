/*
 * Starts a program, looked up through PATH, without waiting for it to end.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/system_services.h"

extern char** environ;

namespace engine {

bool launchDetached(const std::vector<std::string>& argv, std::string& error) {
    if (argv.empty()) {
        error = "no program named";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The spawn call finds the end of the arguments by this null.
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number rather than setting errno.
        error = std::strerror(rc);
        return false;
    }
    // Waiting reaps the child, which would otherwise stay a zombie; EINTR only restarts the wait.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
