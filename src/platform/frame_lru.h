// A cache of decoded things (textures of pictures and texts) kept by key, bounded by the
// bytes they hold and by how many frames they go undrawn. What the current frame used is
// never dropped, so a frame that needs more than the budget still decodes each thing once.
// Room is made before a new thing is added, not only when the frame ends: a frame that brings
// a new screen would otherwise hold the whole budget of old screens beside it at its peak.
// A thing may also be made ahead, before any frame draws it, while the budget has room to
// spare: it is the first to go when a drawn thing needs the room.
#pragma once
#include <cstddef>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <utility>

namespace engine {

struct FrameLruLimits {
    std::size_t maxBytes;
    long maxIdleFrames;  // dropped after this many frames without a use
};

template <class Key, class Value>
class FrameLru {
public:
    using Limits = FrameLruLimits;
    using Release = std::function<void(Value&)>;

    FrameLru(Limits limits, Release release) : limits_(limits), release_(std::move(release)) {}
    ~FrameLru() {
        for (Entry& e : order_) release_(e.value);
    }
    FrameLru(const FrameLru&) = delete;
    FrameLru& operator=(const FrameLru&) = delete;

    bool contains(const Key& key) const { return index_.count(key) != 0; }
    // The value kept for the key, now the most recently used; none when it is not kept.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        touch(it->second);
        return &it->second->value;
    }

    // Makes room for a value of this size about to be made: lets go of the least recently used
    // until it fits the budget or only what this frame used is left.
    void reserve(std::size_t bytes) {
        while (!order_.empty() && bytes_ + bytes > limits_.maxBytes && droppable(order_.back()))
            drop(std::prev(order_.end()));
    }

    // Whether a value of this size fits beside what is kept, within the budget: a value made
    // ahead of any frame takes only room to spare, and lets nothing go for it.
    bool fits(std::size_t bytes) const { return bytes_ + bytes <= limits_.maxBytes; }
    // Keeps a value made ahead: the least recently used of all until a frame draws it, and as
    // old as the oldest, so that it goes as soon as that for going undrawn too long.
    void insertAhead(const Key& key, Value value, std::size_t bytes) {
        if (auto it = index_.find(key); it != index_.end()) drop(it->second);
        const long oldest = order_.empty() ? frame_ : order_.back().lastUsed;
        order_.push_back({key, std::move(value), bytes, oldest, true});
        index_[key] = std::prev(order_.end());
        bytes_ += bytes;
    }

    // Keeps a value the caller has just made, used in this frame.
    void insert(const Key& key, Value value, std::size_t bytes) {
        if (auto it = index_.find(key); it != index_.end()) drop(it->second);
        reserve(bytes);
        order_.push_front({key, std::move(value), bytes, frame_, false});
        index_[key] = order_.begin();
        bytes_ += bytes;
    }

    // Closes a frame: drops what went undrawn too long, then the least recently used until
    // the budget holds or only what this frame drew is left.
    void endFrame() {
        while (!order_.empty()) {
            Entry& oldest = order_.back();
            bool idle = frame_ - oldest.lastUsed > limits_.maxIdleFrames;
            bool over = bytes_ > limits_.maxBytes && droppable(oldest);
            if (!idle && !over) break;
            drop(std::prev(order_.end()));
        }
        ++frame_;
    }

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return order_.size(); }
    // How many values have been let go so far, for a caller that gives freed memory back.
    unsigned long releases() const { return releases_; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
        long lastUsed;
        bool ahead;  // made ahead, and no frame has drawn it since
    };
    using Iter = typename std::list<Entry>::iterator;

    // What a frame may let go of to make room: anything it has not drawn itself.
    bool droppable(const Entry& e) const { return e.ahead || e.lastUsed != frame_; }
    void touch(Iter it) {
        it->lastUsed = frame_;
        it->ahead = false;
        order_.splice(order_.begin(), order_, it);
    }
    void drop(Iter it) {
        release_(it->value);
        ++releases_;
        bytes_ -= it->bytes;
        index_.erase(it->key);
        order_.erase(it);
    }

    Limits limits_;
    Release release_;
    std::list<Entry> order_;  // most recently used first
    std::map<Key, Iter> index_;
    std::size_t bytes_ = 0;
    long frame_ = 0;
    unsigned long releases_ = 0;
};

}  // namespace engine
