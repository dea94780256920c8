/*
 * Runs pushed tasks one at a time, in order, on a single thread. The mutex guards the deque and
 * both flags; `wake` tells the thread of work or of stopping, `idle` tells drain that nothing is
 * queued or running. Destruction drops the queued tasks but waits for the running one.
 */
#include "platform/ad_worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

struct AdWorker::Queue {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stopping = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (stopping) break;
            auto task = std::move(tasks.front());
            tasks.pop_front();
            // Set under the same lock as the pop, so drain cannot take an empty queue for finished
            // work.
            busy = true;
            lock.unlock();
            task();
            task = nullptr;  // what the task holds is let go off the lock too
            lock.lock();
            busy = false;
            if (tasks.empty()) idle.notify_all();
        }
        idle.notify_all();
    }
};

AdWorker::AdWorker() : queue_(std::make_shared<Queue>()) {
    queue_->thread = std::thread([q = queue_.get()] { q->run(); });
}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->stopping = true;
        queue_->tasks.clear();
    }
    queue_->wake.notify_all();
    queue_->thread.join();
}

void AdWorker::push(std::function<void()> task) {
    {
        std::lock_guard lock(queue_->mutex);
        queue_->tasks.push_back(std::move(task));
    }
    queue_->wake.notify_one();
}

// Not for use inside a task: `busy` stays set until that task returns.
void AdWorker::drain() {
    std::unique_lock lock(queue_->mutex);
    queue_->idle.wait(lock, [&] { return queue_->stopping || (queue_->tasks.empty() && !queue_->busy); });
}

}  // namespace engine
