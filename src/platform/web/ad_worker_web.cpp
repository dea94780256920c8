// The ad network's deliveries in a browser: each runs from the page's event loop after the
// step that handed it over has returned, as a real network's listener call arrives later and
// from elsewhere; the game's listeners hand their results to the main loop as on the desktop.
#include <emscripten/eventloop.h>

#include <deque>

#include "platform/ad_worker.h"
#include "platform/web/page.h"

namespace engine {

struct AdWorker::Queue {
    std::deque<std::function<void()>> tasks;
    bool alive = true;
    bool scheduled = false;  // a turn of the event loop is asked for

    // One task a turn, in order; the queue lives on in the turn asked for, even if the worker goes.
    static void turn(void* self) {
        auto* q = static_cast<std::shared_ptr<Queue>*>(self);
        std::shared_ptr<Queue> queue = std::move(*q);
        delete q;
        queue->scheduled = false;
        if (!queue->alive || queue->tasks.empty()) return;
        auto task = std::move(queue->tasks.front());
        queue->tasks.pop_front();
        queue->schedule(queue);
        task();
        web::addPendingWork(-1);
    }

    void schedule(const std::shared_ptr<Queue>& self) {
        if (scheduled || tasks.empty()) return;
        scheduled = true;
        emscripten_set_timeout(&Queue::turn, 0, new std::shared_ptr<Queue>(self));
    }
};

AdWorker::AdWorker() : queue_(std::make_shared<Queue>()) {}

AdWorker::~AdWorker() {
    queue_->alive = false;
    web::addPendingWork(-static_cast<int>(queue_->tasks.size()));
    queue_->tasks.clear();
}

void AdWorker::push(std::function<void()> task) {
    queue_->tasks.push_back(std::move(task));
    web::addPendingWork(1);
    queue_->schedule(queue_);
}

void AdWorker::drain() {
    // Nothing runs beside the caller here: what is queued runs now, in order.
    while (queue_->alive && !queue_->tasks.empty()) {
        auto task = std::move(queue_->tasks.front());
        queue_->tasks.pop_front();
        task();
        web::addPendingWork(-1);
    }
}

}  // namespace engine
