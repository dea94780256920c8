/*
 * Runs queued tasks one at a time on a single thread, in the order they were pushed. One mutex
 * guards the queue and both flags; `wake_` tells the thread of work or of stopping, and `idle_`
 * tells drain that nothing is left.
 */
#include "platform/ad_worker.h"

namespace engine {

AdWorker::AdWorker() : thread_([this] { run(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void AdWorker::push(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void AdWorker::drain() {
    std::unique_lock lock(mutex_);
    // An empty queue isn't enough: the last task leaves it before it runs, hence `busy_`.
    idle_.wait(lock, [&] { return stopping_ || (tasks_.empty() && !busy_); });
}

void AdWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (stopping_) break;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // Tasks run unlocked, so they can push further tasks without deadlock.
        lock.unlock();
        task();
        task = nullptr;  // what the task holds is let go off the lock too
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace engine
