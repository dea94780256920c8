// Work beside the main loop. Where the platform has threads it runs on a worker; where it has
// none (a browser without shared memory) it runs on the main loop itself, between frames. Game
// code is the same on both: it asks `hasThreads` when it must know, never which platform it is.
#pragma once
#include <functional>
#include <future>
#include <system_error>

namespace engine {

// Queues an action for the main loop (a world's poster); callable from any thread.
using Poster = std::function<void(std::function<void()>)>;

// Whether work handed to the background really runs beside the main loop.
bool hasThreads();

// Runs `work` off the main loop; what it returns is the rest of the job, which goes to `post`
// and so runs on the main loop. Without threads (or when no thread can be started) `work`
// itself is posted: either way nothing of it runs inside this call, so callers see the same
// order of events on every platform.
void runInBackground(const Poster& post, std::function<std::function<void()>()> work);
// What `runInBackground` does without threads: `work` is posted, and on the main loop it runs
// and posts the rest of the job in turn.
void runOnMainLoop(const Poster& post, std::function<std::function<void()>()> work);

// Lets workers run for a moment before the main loop goes on; nothing where there are none.
void yieldToBackground(double seconds);

// A result the main loop will wait for: the work starts at once on a worker where there are
// threads; otherwise it runs when `take` asks for it.
template <class T>
class BackgroundResult {
public:
    BackgroundResult() = default;
    explicit BackgroundResult(std::function<T()> work) {
        if (hasThreads()) {
            try {
                future_ = std::async(std::launch::async, work);
                return;
            } catch (const std::system_error&) {
                // No thread to be had: the work waits for `take` as it would without threads.
            }
        }
        future_ = std::async(std::launch::deferred, std::move(work));
    }

    bool pending() const { return future_.valid(); }
    // The result, once: waits for the worker, or does the work now.
    T take() { return future_.get(); }

private:
    std::future<T> future_;
};

}  // namespace engine
