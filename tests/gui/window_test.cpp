// The desktop window on SDL's dummy video driver (windows and a framebuffer, no GL driver
// whose allocations would outlive the test): its first size, fullscreen on F11 and
// Alt+Enter, and the size it is left at coming back on the next start.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl_window.h"
#include "platform/window_size.h"
#include "support/test_world.h"

namespace {

void press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display_), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

    std::unique_ptr<engine::SdlWindow> open() {
        auto w = std::make_unique<engine::SdlWindow>();
        w->keepSizeIn(scratch_.folder / "window-size");
        std::string error;
        EXPECT_TRUE(w->open(0, 0, "villa", error)) << error;
        return w;
    }

    testing_support::TestWorld scratch_;
    SDL_Rect display_{};
};

TEST_F(WindowTest, FullscreenSwitchesOnF11AndAltEnter) {
    auto window = open();
    EXPECT_EQ(window->size(), engine::fittedWindowSize(display_.w, display_.h));
    EXPECT_FALSE(window->fullscreen());
    struct Step {
        SDL_Keycode key;
        Uint16 mod;
        bool fullscreen;
    } steps[] = {
        {SDLK_F11, KMOD_NONE, true},     {SDLK_F11, KMOD_NONE, false},
        {SDLK_RETURN, KMOD_LALT, true},  {SDLK_RETURN, KMOD_NONE, true},  // Enter alone is no switch
        {SDLK_RETURN, KMOD_RALT, false},
    };
    for (auto& s : steps) {
        SCOPED_TRACE(SDL_GetKeyName(s.key));
        press(s.key, s.mod);
        EXPECT_TRUE(window->pump(*scratch_));
        EXPECT_EQ(window->fullscreen(), s.fullscreen);
    }
}

// The game's window is the only one the test has open.
SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

TEST_F(WindowTest, TheSizeTheWindowIsLeftAtComesBackNextTime) {
    const engine::WindowSize resized{400, 700};
    ASSERT_NE(engine::fittedWindowSize(display_.w, display_.h), resized);
    {
        auto window = open();
        ASSERT_NE(theWindow(), nullptr);
        SDL_SetWindowSize(theWindow(), resized.width, resized.height);
        EXPECT_TRUE(window->pump(*scratch_));
        EXPECT_EQ(window->size(), resized);
    }
    EXPECT_EQ(open()->size(), resized);

    // Left in fullscreen, the window comes back at the size it had before.
    {
        auto window = open();
        press(SDLK_F11);
        EXPECT_TRUE(window->pump(*scratch_));
        ASSERT_TRUE(window->fullscreen());
    }
    EXPECT_EQ(open()->size(), resized);
}

}  // namespace
