// What the ad network keeps of one ad object: its kind, whether it has an ad loaded, and its
// listeners, which its own thread calls and the main loop may detach at any time.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/ad_network.h"

namespace engine {

struct AdSlot {
    AdSlot(std::uint64_t id, AdFormat format, BannerSize size, std::string unitId)
        : id(id), format(format), size(size), unitId(std::move(unitId)) {}

    const std::uint64_t id;
    const AdFormat format;
    const BannerSize size;
    const std::string unitId;  // an identifier of the app's account: never logged
    std::atomic<bool> loaded{false};
    bool shown = true;  // banners; main loop only

    void setEvents(AdEvents e) {
        std::lock_guard lock(mutex_);
        events_ = std::move(e);
    }
    // After this returns, no listener of the slot runs any more.
    void detach() {
        std::lock_guard lock(mutex_);
        attached_ = false;
        events_ = {};
    }
    bool attached() {
        std::lock_guard lock(mutex_);
        return attached_;
    }
    // Runs a listener on the network's thread, unless the slot was detached meanwhile.
    template <class Fn>
    void withEvents(Fn&& fn) {
        std::lock_guard lock(mutex_);
        if (attached_) fn(events_);
    }

private:
    std::mutex mutex_;
    AdEvents events_;
    bool attached_ = true;
};

}  // namespace engine
