// A fresh engine for a test: scenes from strings, a preference store in a temporary folder,
// a simulated clock, and a log recorder.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/services.h"
#include "platform/world.h"

namespace testing_support {

class MemoryScenes : public engine::SceneSource {
public:
    std::map<std::string, std::string> files;
    std::optional<std::string> sceneText(const std::string& name) const override {
        auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
};

class FixedClock : public engine::WallClock {
public:
    double seconds = 63900000000.0;
    engine::DateTime now() const override { return {seconds}; }
    void advance(double s) override { seconds += s; }
};

class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    engine::World& operator*() { return *world; }
    engine::World* operator->() { return world.get(); }
    // Runs frames of 1/60 s.
    void frames(int n = 1);
    // Runs frames as the frame loop does, each drawn if something drawn changed in it: whether
    // any of them was.
    bool framesDrawn(int n);
    void seconds(double s);
    // Loads a scene from a text and runs the frame that performs the load.
    void load(const std::string& name, const std::string& json);
    // The log so far. Entries from other threads (ad callbacks, downloads), and any written
    // after them, wait until the next frame or read of the log, so tests never race them and
    // the order stays as written.
    const std::vector<std::string>& entries();
    bool logged(const std::string& part);
    int count(const std::string& part);        // entries containing part
    int countEntry(const std::string& entry);  // entries equal to entry
    void clearLog();

    std::filesystem::path folder;
    std::shared_ptr<MemoryScenes> scenes = std::make_shared<MemoryScenes>();
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();
    std::unique_ptr<engine::World> world;

private:
    void takeOtherThreadsEntries();
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::vector<std::string> log_;
    std::mutex pendingMutex_;
    std::vector<std::string> pending_;
};

}  // namespace testing_support
