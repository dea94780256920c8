// When the save folder is copied to the browser's storage. The copy is asynchronous, so a
// request that comes while one is being written is kept and answered by one more copy after
// it: requests are merged, never lost. A copy is started only while the folder holds a
// committed state (no step half written); otherwise it waits for the next chance.
//
//   SaveSync sync(port);
//   sync.request();        // a step was committed, the page is being hidden
//   sync.synced();         // everything committed so far is in the browser's storage
#pragma once
#include <functional>
#include <string>

namespace engine {

class SaveSync {
public:
    // What the sync drives; the browser's storage in the game, a fake in tests.
    struct Port {
        virtual ~Port() = default;
        // Whether the folder, as it is now, is a committed state.
        virtual bool committed() = 0;
        // Starts copying the folder as it is now; `done` is called once, later, with the outcome.
        virtual void write(std::function<void(bool ok, const std::string& error)> done) = 0;
        // Calls `again` a little later (the end of the current step, a retry after a failure).
        virtual void later(double seconds, std::function<void()> again) = 0;
        // A copy failed, or the storage works again after failures (`working` true).
        virtual void storageState(bool working, const std::string& error) = 0;
    };

    // How long a failed copy waits before it is tried again.
    static constexpr double kRetrySeconds = 5;

    explicit SaveSync(Port& port) : port_(port) {}

    void request() {
        pending_ = true;
        pump();
    }
    bool synced() const { return !pending_ && !inFlight_ && !failing_; }
    bool failing() const { return failing_; }
    int writesStarted() const { return writes_; }

private:
    void pump() {
        if (inFlight_ || !pending_ || waiting_) return;
        if (!port_.committed()) {
            // A step is being written: its end makes the folder whole again.
            wait(0);
            return;
        }
        pending_ = false;
        inFlight_ = true;
        ++writes_;
        port_.write([this](bool ok, const std::string& error) { finished(ok, error); });
    }

    void finished(bool ok, const std::string& error) {
        inFlight_ = false;
        if (!ok) {
            // What was not written is still to be written.
            pending_ = true;
            failing_ = true;
            port_.storageState(false, error);
            wait(kRetrySeconds);
            return;
        }
        if (failing_) {
            failing_ = false;
            port_.storageState(true, {});
        }
        pump();
    }

    void wait(double seconds) {
        waiting_ = true;
        port_.later(seconds, [this] {
            waiting_ = false;
            pump();
        });
    }

    Port& port_;
    bool pending_ = false;   // something committed is not yet in a copy under way
    bool inFlight_ = false;  // a copy is being written
    bool waiting_ = false;   // a later look is scheduled
    bool failing_ = false;   // the last copy failed
    int writes_ = 0;
};

}  // namespace engine
