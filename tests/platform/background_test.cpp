#include "platform/background.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_world.h"

namespace {

using engine::Poster;
using Start = void (*)(const Poster&, std::function<std::function<void()>()>);

struct Way {
    const char* name;
    Start start;
    bool workOffTheMainLoop;
};

const Way ways[] = {
    {"runInBackground", &engine::runInBackground, engine::hasThreads()},
    {"runOnMainLoop", &engine::runOnMainLoop, false},
};

// Hands a job to the background and plays the engine's frames until its result arrives.
TEST(BackgroundTest, TheResultArrivesOnTheMainLoopOnlyWhenTheLoopRunsIt) {
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testing_support::TestWorld world;
        const std::thread::id mainLoop = std::this_thread::get_id();
        std::atomic<int> posted{0};
        Poster counted = [&posted, post = world->poster()](std::function<void()> action) {
            post(std::move(action));
            ++posted;
        };
        std::thread::id workedOn, deliveredOn;
        int delivered = 0;
        way.start(counted, [&] {
            workedOn = std::this_thread::get_id();
            return std::function<void()>([&, answer = 42] {
                deliveredOn = std::this_thread::get_id();
                delivered = answer;
            });
        });
        EXPECT_EQ(delivered, 0) << "delivered inside the call";

        // Whatever has been posted meanwhile waits for the loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (posted == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GT(posted, 0);
        EXPECT_EQ(delivered, 0) << "delivered before the loop ran";

        for (int frame = 0; frame < 600 && delivered == 0; ++frame) {
            world.frames();
            if (delivered == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(delivered, 42);
        EXPECT_EQ(deliveredOn, mainLoop);
        EXPECT_EQ(workedOn != mainLoop, way.workOffTheMainLoop);
    }
}

TEST(BackgroundTest, AWaitedResultIsTakenOnceWhereverItWasWorkedOut) {
    const std::thread::id mainLoop = std::this_thread::get_id();
    std::thread::id workedOn;
    engine::BackgroundResult<std::string> result([&] {
        workedOn = std::this_thread::get_id();
        return std::string("bundles");
    });
    ASSERT_TRUE(result.pending());
    EXPECT_EQ(result.take(), "bundles");
    EXPECT_FALSE(result.pending());
    EXPECT_EQ(workedOn != mainLoop, engine::hasThreads());
    EXPECT_FALSE(engine::BackgroundResult<int>().pending());
}

}  // namespace
