// The desktop's frame loop on SDL's dummy video driver: the steps it hands the game, and its
// end when the player closes the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/frame_loop.h"
#include "platform/sdl_window.h"
#include "support/test_world.h"

namespace {

TEST(FrameLoopTest, AStallIsOneLongestStepAndClosingTheWindowEndsTheLoop) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    {
        testing_support::TestWorld world;
        engine::SdlWindow window;
        window.keepSizeIn(world.folder / "window-size");
        std::string error;
        ASSERT_TRUE(window.open(0, 0, "villa", error)) << error;

        std::vector<double> steps;
        // The game hangs on its first frame; the player quits on the third.
        auto frame = [&](double seconds) {
            steps.push_back(seconds);
            world->frame(seconds, seconds);
            if (steps.size() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (steps.size() == 3) {
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            }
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace
