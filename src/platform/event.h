// A list of handlers raised synchronously in subscription order. Handlers are added and
// removed by key (the owner and the handler's name), so a handler can remove itself, or others,
// while the event is being raised.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    void add(std::string key, Handler h) {
        handlers_.push_back(std::make_shared<Entry>(Entry{std::move(key), std::move(h), true}));
    }
    // Removes the earliest handler with that key, as removing a delegate does.
    void remove(const std::string& key) {
        auto it =
            std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& e) { return e->live && e->key == key; });
        if (it != handlers_.end()) {
            (*it)->live = false;
            handlers_.erase(it);
        }
    }
    bool contains(const std::string& key) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [&](const auto& e) { return e->key == key; });
    }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void clear() {
        for (auto& e : handlers_) e->live = false;
        handlers_.clear();
    }
    // Raises the handlers subscribed when the raise began; one removed meanwhile is skipped.
    void raise(Args... args) {
        auto snapshot = handlers_;
        for (auto& e : snapshot)
            if (e->live) e->handler(args...);
    }

private:
    struct Entry {
        std::string key;
        Handler handler;
        bool live;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
};

}  // namespace engine
