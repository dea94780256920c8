// The diagnostic log. One entry per call. Debug builds print entries; every build keeps the
// recent entries in memory while a recorder is attached (the autoplay runner and tests read them).
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    using Recorder = std::function<void(std::string_view)>;

    // Writes one entry to the log of the running engine.
    static void write(std::string_view entry);
    // Printing is on in debug builds; the boot controller switches it as the build asks.
    static void setPrinting(bool on);
    static bool printing();
    // Attaches a recorder that sees every entry (printing or not); returns the previous one.
    static Recorder setRecorder(Recorder recorder);
};

// The most recent entries of a log that may run for hours: the oldest are let go once
// `capacity` are kept, while the entries are still numbered from the first one ever written,
// so a reader can mark a place and later ask for what came after it.
class LogRing {
public:
    explicit LogRing(size_t capacity) : capacity_(capacity) {}
    void add(std::string_view entry);
    // How many entries were ever written (kept or let go).
    size_t total() const { return first_ + kept_.size(); }
    // The kept entries numbered `from` and later, oldest first.
    std::vector<std::string> since(size_t from) const;

private:
    size_t capacity_;
    size_t first_ = 0;  // the number of the oldest kept entry
    std::deque<std::string> kept_;
};

}  // namespace engine
