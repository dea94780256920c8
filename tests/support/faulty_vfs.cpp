/*
 * Puts a layer of our own in front of SQLite's default one and checks a table of planned failures
 * before passing calls on. The constructor copies the real layer, swaps in its own open function
 * and registers the copy as the default. Each file opened through it has our method table in front
 * and the real file's data behind. Methods that can be made to fail ask injected() first, the
 * others go straight to the real file. The plans sit in one process-wide state that fail(), heal()
 * and failed() change and read under its mutex.
 */
#include "support/faulty_vfs.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace testing_support {
namespace {

using Op = FaultyVfs::Operation;
constexpr size_t kOps = static_cast<size_t>(Op::Count);

// No failure is planned while code is SQLITE_OK, whatever remaining says.
struct Plan {
    int code = SQLITE_OK;
    int systemErrno = 0;
    int remaining = 0;  // negative: for ever
    int failed = 0;
};

// SQLite keeps pointers to vfs and open files point to methods, so both need an address that stays
// put.
struct State {
    std::mutex mutex;
    std::array<Plan, kOps> plans;
    // Atomic because xGetLastError reads it without taking the mutex.
    std::atomic<int> lastErrno{0};
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    sqlite3_io_methods methods{};
};

State& state() {
    static State s;
    return s;
}

// The code an operation fails with, or SQLITE_OK when it is to go ahead.
int injected(Op op) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Plan& p = s.plans[static_cast<size_t>(op)];
    // After fail() with times 2, the first two calls find 2 and 1, fail and leave 0, and the third
    // returns here. A negative count is not decremented, so it never runs out.
    if (p.code == SQLITE_OK || p.remaining == 0) return SQLITE_OK;
    if (p.remaining > 0) --p.remaining;
    ++p.failed;
    s.lastErrno = p.systemErrno;
    return p.code;
}

// Our file: the real one's state follows right after it.
struct File {
    // Must stay the first member: SQLite hands back a pointer to it, which is cast to File.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    if (int rc = injected(Op::Read)) return rc;
    return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int xWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (int rc = injected(Op::Write)) return rc;
    return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = injected(Op::Write)) return rc;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    if (int rc = injected(Op::Sync)) return rc;
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) {
    // Shared locks pass untouched, so reading still works while a failure is planned for Lock.
    if (level > SQLITE_LOCK_SHARED)
        if (int rc = injected(Op::Lock)) return rc;
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    if (flags & SQLITE_SHM_EXCLUSIVE)
        if (int rc = injected(Op::Lock)) return rc;
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
// No memory-mapped pages: every read goes through xRead, where it can fail.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // SQLITE_OK with a null page means that nothing is mapped, not that something failed.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    State& s = state();
    // Cleared before the first early return, so that SQLite does not try to close a file that an
    // injected failure kept from opening.
    f->pMethods = nullptr;
    if (int rc = injected(Op::Open)) return rc;
    // Temporary files have no name and skip this check. An existing file opened with the create
    // flag does not count as a creation either.
    if (name && (flags & SQLITE_OPEN_CREATE)) {
        int exists = 0;
        s.real->xAccess(s.real, name, SQLITE_ACCESS_EXISTS, &exists);
        if (!exists)
            if (int rc = injected(Op::Create)) return rc;
    }
    File* file = reinterpret_cast<File*>(f);
    // Zeroed so that the real pMethods reads as null below if the real open fails before setting
    // it.
    std::memset(file->real(), 0, static_cast<size_t>(s.real->szOsFile));
    // The real open gets its own layer as the first argument, not our copy.
    int rc = s.real->xOpen(s.real, name, file->real(), flags, outFlags);
    // SQLite calls xClose only on files whose methods are set.
    if (file->real()->pMethods) f->pMethods = &s.methods;
    return rc;
}

int xGetLastError(sqlite3_vfs*, int n, char* out) {
    State& s = state();
    // An injected error number hides the real layer's until heal() clears it.
    if (int e = s.lastErrno.load()) return e;
    return s.real->xGetLastError ? s.real->xGetLastError(s.real, n, out) : 0;
}

}  // namespace

FaultyVfs::FaultyVfs() {
    State& s = state();
    // This must find the system's layer, so no other FaultyVfs may be alive here: its layer would
    // be the default.
    s.real = sqlite3_vfs_find(nullptr);
    if (!s.real) throw std::runtime_error("SQLite has no file layer");
    // Functions not replaced below, such as xDelete and xAccess, stay the real ones and cannot be
    // made to fail.
    s.vfs = *s.real;
    s.vfs.zName = "villa-faulty";
    // SQLite allocates this many bytes per file. With an 8-byte File and a real size of 120 it is
    // 128.
    s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.real->szOsFile;
    s.vfs.pNext = nullptr;
    s.vfs.xOpen = xOpen;
    s.vfs.xGetLastError = xGetLastError;
    s.methods = {};
    // Version 3 lets SQLite use the shared-memory and fetch methods, so these have to be filled in
    // too.
    s.methods.iVersion = 3;
    s.methods.xClose = xClose;
    s.methods.xRead = xRead;
    s.methods.xWrite = xWrite;
    s.methods.xTruncate = xTruncate;
    s.methods.xSync = xSync;
    s.methods.xFileSize = xFileSize;
    s.methods.xLock = xLock;
    s.methods.xUnlock = xUnlock;
    s.methods.xCheckReservedLock = xCheckReservedLock;
    s.methods.xFileControl = xFileControl;
    s.methods.xSectorSize = xSectorSize;
    s.methods.xDeviceCharacteristics = xDeviceCharacteristics;
    s.methods.xShmMap = xShmMap;
    s.methods.xShmLock = xShmLock;
    s.methods.xShmBarrier = xShmBarrier;
    s.methods.xShmUnmap = xShmUnmap;
    s.methods.xFetch = xFetch;
    s.methods.xUnfetch = xUnfetch;
    // The state outlives each object, so plans left by an earlier one are dropped before SQLite
    // can use the layer.
    heal();
    sqlite3_vfs_register(&s.vfs, 1);
}

FaultyVfs::~FaultyVfs() {
    State& s = state();
    sqlite3_vfs_unregister(&s.vfs);
    sqlite3_vfs_register(s.real, 1);
}

void FaultyVfs::fail(Operation op, int code, int systemErrno, int times) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Replaces the plan for this operation but carries its failure count over.
    s.plans[static_cast<size_t>(op)] = {code, systemErrno, times, s.plans[static_cast<size_t>(op)].failed};
}

void FaultyVfs::heal() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    for (auto& p : s.plans) p = {SQLITE_OK, 0, 0, p.failed};
    s.lastErrno = 0;
}

int FaultyVfs::failed(Operation op) const {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.plans[static_cast<size_t>(op)].failed;
}

}  // namespace testing_support
