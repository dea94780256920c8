// The ad network's deliveries, run one after another in the order they were handed over, away
// from the caller's own step, as a real ad network calls its listeners: on a thread of its own
// on the desktop, from the page's event loop in a browser (which has no threads to spare).
#pragma once
#include <functional>
#include <memory>

namespace engine {

class AdWorker {
public:
    AdWorker();
    // Stops after the task that is running; tasks not yet started are dropped.
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    void push(std::function<void()> task);
    // Blocks until every task handed over so far has run (never call it from a task).
    void drain();

private:
    struct Queue;  // the platform's
    std::shared_ptr<Queue> queue_;
};

}  // namespace engine
