/*
 * Builds an engine world on a temporary folder and collects what it logs. The recorder writes
 * entries from the constructing thread to log_ and parks others in pending_, which frames() and
 * the log readers empty. The recorder is set before the world is made and removed after it is
 * gone.
 */
#include "support/test_world.h"

#include <algorithm>
#include <random>

namespace testing_support {

TestWorld::TestWorld() {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() / ("villa-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    engine::Log::setRecorder([this](std::string_view e) {
        // Entries keep their order: once one from another thread waits, later ones wait too.
        std::lock_guard lock(pendingMutex_);
        // entries() hands out log_ without a lock, so other threads must never touch it.
        if (std::this_thread::get_id() == mainThread_ && pending_.empty()) log_.emplace_back(e);
        else pending_.emplace_back(e);
    });
    engine::Services s;
    s.clock = clock;
    s.scenes = scenes;
    s.prefs = std::make_shared<engine::PreferenceStore>(folder / "preferences.json");
    s.dataDir = folder;
    s.printLog = false;
    world = std::make_unique<engine::World>(std::move(s));
}

TestWorld::~TestWorld() {
    // The world goes first, while its folder and the recorder, which points to this object, still
    // exist.
    world.reset();
    engine::Log::setRecorder({});
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

void TestWorld::takeOtherThreadsEntries() {
    std::lock_guard lock(pendingMutex_);
    log_.insert(log_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

void TestWorld::frames(int n) {
    for (int i = 0; i < n; ++i) {
        world->frame(1.0 / 60.0, 1.0 / 60.0);
        takeOtherThreadsEntries();
    }
}

bool TestWorld::framesDrawn(int n) {
    bool drawn = false;
    for (int i = 0; i < n; ++i) {
        frames(1);
        // The call stands left of the || so that it runs for each frame, even once drawn is true.
        drawn = world->takeDrawingChanged() || drawn;
    }
    return drawn;
}

// Rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20.
void TestWorld::seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

void TestWorld::load(const std::string& name, const std::string& json) {
    scenes->files[name] = json;
    world->loadScene(name);
    frames(1);
}

const std::vector<std::string>& TestWorld::entries() {
    takeOtherThreadsEntries();
    return log_;
}

bool TestWorld::logged(const std::string& part) { return count(part) > 0; }

int TestWorld::count(const std::string& part) {
    const auto& all = entries();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const std::string& e) { return e.find(part) != std::string::npos; }));
}

int TestWorld::countEntry(const std::string& entry) {
    const auto& all = entries();
    return static_cast<int>(std::count(all.begin(), all.end(), entry));
}

void TestWorld::clearLog() {
    takeOtherThreadsEntries();
    log_.clear();
}

}  // namespace testing_support
