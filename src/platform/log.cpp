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

}  // namespace engine
