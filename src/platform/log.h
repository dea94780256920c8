// The diagnostic log. One entry per call. Debug builds print entries; every build keeps the
// recent entries in memory while a recorder is attached (the autoplay runner and tests read them).
#pragma once
#include <functional>
#include <string>
#include <string_view>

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

}  // namespace engine
