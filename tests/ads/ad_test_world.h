// A fresh engine with the ad network stand-in wired in, input switched on, and helpers that
// keep the network's thread in step with the frames, so that what a test reads afterwards was
// written before it (the tests also run under ThreadSanitizer).
#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "platform/game_object.h"
#include "platform/ui/event_trigger.h"
#include "support/test_world.h"

namespace testing_support {

struct AdTestWorld {
    explicit AdTestWorld(engine::AdNetworkConfig config = {}, unsigned seed = 1)
        : net(std::make_shared<engine::AdNetwork>(config, seed)) {
        w->setAdNetwork(net);
        w->createObject("EventSystem")->addComponent<engine::EventSystem>();
    }

    // Frames of 1/60 s; after each, every result the network's thread was given is delivered.
    void pump(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.frames(1);
            net->drain();
        }
        w.frames(1);  // what the deliveries handed to the main loop runs now
        net->drain();
    }
    void pumpSeconds(double s) { pump(static_cast<int>(s * 60.0 + 0.5)); }

    // A real tap (down and up) at the centre of the object.
    void tap(const engine::GameObject& o) {
        engine::Vec2 c = o.toWorld(o.localRect().center());
        w->pointerDown(c);
        w->pointerUp(c);
        net->drain();
    }

    engine::GameObject* card() {
        engine::GameObject* c = w->findPath("AdCard");
        return c && c->activeInHierarchy() ? c : nullptr;
    }
    engine::GameObject* closeButton() {
        for (auto& r : w->roots())
            if (r->name() == "AdCard") return r->findChild("AdClose");
        return nullptr;
    }
    bool cardShowing() { return card() != nullptr; }

    TestWorld w;
    std::shared_ptr<engine::AdNetwork> net;
};

}  // namespace testing_support
