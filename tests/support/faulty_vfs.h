// A SQLite file layer over the system's own that fails chosen operations on request, so a
// test can give the game a full disk, an unreadable file, a folder it may not write in or a
// lock held elsewhere, without the machine having one. While it lives it is SQLite's default,
// so every connection opened meanwhile, the game's own included, goes through it.
#pragma once
#include <cerrno>

namespace testing_support {

class FaultyVfs {
public:
    enum class Operation {
        Open,    // opening any file
        Create,  // opening a file that does not exist yet (a folder that cannot be written)
        Read,
        Write,  // writes and truncations
        Sync,
        Lock,  // taking a lock beyond the shared one
        Count,
    };

    FaultyVfs();
    ~FaultyVfs();
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // From now on the next `times` operations of that kind (every one when negative) fail
    // with SQLite's `code`, the operating system's error number being `systemErrno`.
    void fail(Operation op, int code, int systemErrno, int times = -1);
    // Everything works again.
    void heal();
    // How many operations of that kind were made to fail.
    int failed(Operation op) const;
};

}  // namespace testing_support
