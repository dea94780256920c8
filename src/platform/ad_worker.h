// The ad network's own thread: it runs the network's deliveries one after another, in the order
// they were handed over, so the game's listeners are called off the main loop as a real ad
// network calls them.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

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
    void run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine
