// The desktop's frame loop on SDL's dummy video driver: the steps it hands the game, its sleep
// while nothing is due until posted work wakes it, and its end when the player closes the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/frame_loop.h"
#include "platform/sdl_painter.h"
#include "platform/sdl_window.h"
#include "platform/ui/image.h"
#include "support/pictures.h"
#include "support/test_world.h"

namespace {

// SDL's video on the dummy driver for one test, shut again once everything using it is gone.
struct DummyVideo {
    DummyVideo() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    ~DummyVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }
    bool ok;
};

// A window open on a test world; members go in reverse order, the video last.
class FrameLoopTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(video.ok) << SDL_GetError();
        window.keepSizeIn(world.folder / "window-size");
        std::string error;
        ASSERT_TRUE(window.open(0, 0, "villa", error)) << error;
    }

    // As the player closing the window.
    static void pushQuit() {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

    // Runs the loop with `frame` while another thread posts work to the world after 300 ms; a
    // loop that never wakes is closed after a while, for the test to fail, not hang.
    int runWokenAfterAWhile(std::function<void(double)> frame) {
        std::atomic<bool> ended{false};
        auto post = world->poster();
        std::thread poster([&ended, post] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            post([] {});
            for (int i = 0; i < 100 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!ended) pushQuit();
        });
        const int status =
            engine::runFrameLoop(window, {[this]() -> engine::World& { return *world; }, std::move(frame)});
        ended = true;
        poster.join();
        return status;
    }

    DummyVideo video;
    testing_support::TestWorld world;
    engine::SdlWindow window;
};

// Something that moves: the game wants every frame.
struct Moving : engine::Component {
    void Update() override {}
};

TEST_F(FrameLoopTest, AStallIsOneLongestStepAndClosingTheWindowEndsTheLoop) {
    world->createObject("moving")->addComponent<Moving>();
    std::vector<double> steps;
    // The game hangs on its first frame; the player quits on the third.
    auto frame = [&](double seconds) {
        steps.push_back(seconds);
        world->frame(seconds, seconds);
        if (steps.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (steps.size() == 3) pushQuit();
    };
    const int status = engine::runFrameLoop(window, {[&]() -> engine::World& { return *world; }, frame});
    EXPECT_EQ(status, 0);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[1], engine::kLongestFrameStep);
    for (double s : steps) {
        EXPECT_GE(s, 0.0);
        EXPECT_LE(s, engine::kLongestFrameStep);
    }
}

// With nothing due the loop waits for input; work posted from another thread wakes it, and
// the frame that runs it advances the game by the whole time slept, not a stall's one step.
TEST_F(FrameLoopTest, AnIdleLoopSleepsUntilPostedWorkWakesIt) {
    std::vector<double> steps;
    bool woken = false;
    auto frame = [&](double seconds) {
        steps.push_back(seconds);
        world->frame(seconds, seconds);
        if (steps.size() > 1 && seconds >= 0.2) {
            woken = true;
            pushQuit();
        }
    };
    const int status = runWokenAfterAWhile(frame);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(woken) << "the posted work ran in a frame that stepped over the sleep";
    EXPECT_LE(steps.size(), 6u) << "the loop slept instead of running frames while nothing was due";
}

// While nothing moves the loop makes the pictures the world names as shown soon, one a turn,
// and then sleeps as before: only a few turns run before posted work wakes it. Other pictures
// named later are made in their turn.
TEST_F(FrameLoopTest, AnIdleLoopMakesThePicturesShownSoonThenSleepsAgain) {
    std::string error;
    ASSERT_TRUE(engine::initSdlMedia(error)) << error;
    const std::string png = testing_support::solidPng(world.folder, 64, 64, 0x336699);
    auto bundle = testing_support::pictureBundle(world.folder, {{"a", png}, {"b", png}, {"c", png}, {"d", png}});
    ASSERT_TRUE(bundle);
    window.use(bundle);
    auto* layer = world->createObject("Layer");
    auto* windows = world->createObject("Windows", layer);
    for (const char* name : {"a", "b", "c"})
        world->createObject(name, windows)->addComponent<engine::Image>()->sprite = name;
    auto* later = world->createObject("Later", layer);
    world->createObject("d", later)->addComponent<engine::Image>()->sprite = "d";
    layer->setActive(false);
    world->showSoon({windows});

    std::vector<double> steps;
    auto frame = [&](double seconds) {
        steps.push_back(seconds);
        world->frame(seconds, seconds);
        if (steps.size() > 1 && seconds >= 0.2) pushQuit();
    };
    runWokenAfterAWhile(frame);
    // A frame, the one after it, a turn for each picture, the one that finds none left, the wake-up.
    EXPECT_LE(steps.size(), 8u) << "the loop kept turning once the pictures were made";
    EXPECT_FALSE(window.prepareAhead(*world)) << "the loop slept before it had made the pictures";

    world->showSoon({later});
    EXPECT_TRUE(window.prepareAhead(*world));
    EXPECT_FALSE(window.prepareAhead(*world));
}

}  // namespace
