/*
 * Sends each entry to stderr, when printing is on, and to an attached recorder, all under one
 * mutex. LogRing keeps a bounded, numbered run of entries and takes no lock of its own.
 */
#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// The log is the one process-wide service: entries may come from any thread (ad callbacks).
std::mutex logMutex;
#ifdef NDEBUG
bool printOn = false;
#else
bool printOn = true;
#endif
Log::Recorder recorder;
}  // namespace

void Log::write(std::string_view entry) {
    std::lock_guard lock(logMutex);
    if (printOn) {
        std::fwrite(entry.data(), 1, entry.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Runs with logMutex held, so a recorder must not call back into Log: the mutex is not
    // recursive.
    if (recorder) recorder(entry);
}

void Log::setPrinting(bool on) {
    std::lock_guard lock(logMutex);
    printOn = on;
}

bool Log::printing() {
    std::lock_guard lock(logMutex);
    return printOn;
}

Log::Recorder Log::setRecorder(Recorder r) {
    std::lock_guard lock(logMutex);
    std::swap(recorder, r);
    return r;
}

void LogRing::add(std::string_view entry) {
    if (capacity_ == 0) {
        ++first_;
        return;
    }
    if (kept_.size() == capacity_) {
        kept_.pop_front();
        ++first_;
    }
    kept_.emplace_back(entry);
}

std::vector<std::string> LogRing::since(size_t from) const {
    // With entries 3 and 4 kept, from = 4 starts at index 1, from = 1 at index 0, and from = 5
    // returns nothing.
    size_t start = from > first_ ? from - first_ : 0;
    if (start >= kept_.size()) return {};
    return {kept_.begin() + static_cast<long>(start), kept_.end()};
}

}  // namespace engine
