/*
 * Replaces a file through a temporary neighbour: write, flush, close, rename, then flush the
 * folder. Each step runs only if those before it succeeded, and a failure before or at the rename
 * removes the temporary file. Errors carry the step, the path and the system's reason.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

Error describe(const std::string& step, const std::filesystem::path& file, int err) {
    return {step, file.string(), std::strerror(err)};
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same data is tried
            // again.
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes went out, the next round offers
        // the other 6.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Makes the rename itself durable; without it a power loss can bring the old name back.
Result<void> syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return describe("cannot open folder", folder, errno);
    bool ok = ::fsync(fd) == 0;
    // Kept before close, which may overwrite errno.
    int err = errno;
    ::close(fd);
    if (!ok) return describe("cannot flush folder", folder, err);
    return {};
}

}  // namespace

std::filesystem::path atomicTempPath(const std::filesystem::path& target) {
    std::filesystem::path temp = target;
    temp += ".tmp";
    return temp;
}

Result<void> writeFileAtomically(const std::filesystem::path& target, std::string_view contents) {
    const std::filesystem::path temp = atomicTempPath(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return describe("cannot create", temp, errno);

    std::string step;
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (!writeAll(fd, contents)) step = "cannot write";
    else if (::fsync(fd) != 0) step = "cannot flush";
    int err = errno;
    // A close error counts only when nothing failed earlier, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && step.empty()) {
        step = "cannot close";
        err = errno;
    }
    if (step.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return Error{"cannot rename", temp.string() + " to " + target.string(), std::strerror(err)};
    }
    if (!step.empty()) {
        ::unlink(temp.c_str());
        return describe(step, temp, err);
    }

    // A bare file name has an empty parent path, which open would refuse; "." names the same
    // folder.
    std::filesystem::path folder = target.parent_path();
    return syncFolder(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace engine
