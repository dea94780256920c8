// Every scene the player sees renders offscreen to a frame that is not blank, and the frames
// of different scenes differ: the game draws what it should, with its pictures and texts.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/autoplay.h"
#include "app/game_app.h"
#include "platform/draw_list.h"
#include "platform/offscreen.h"
#include "support/headless_game.h"

namespace {

struct FrameStats {
    double meanLuma = 0;
    double spread = 0;  // standard deviation of the luma over the frame
    int distinctColours = 0;
};

FrameStats stats(SDL_Surface* s) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    FrameStats out;
    std::map<uint32_t, int> colours;
    double sum = 0, sum2 = 0;
    const int n = rgba->w * rgba->h;
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x) {
            uint8_t* p = px + y * rgba->pitch + x * 4;
            double l = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += l;
            sum2 += l * l;
            if ((x % 8) == 0 && (y % 8) == 0) colours[(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)]++;
        }
    out.meanLuma = sum / n;
    out.spread = std::sqrt(std::max(0.0, sum2 / n - out.meanLuma * out.meanLuma));
    out.distinctColours = static_cast<int>(colours.size());
    SDL_FreeSurface(rgba);
    return out;
}

double difference(SDL_Surface* a, SDL_Surface* b) {
    SDL_Surface* x = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* y = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    double d = 0;
    const int n = x->w * x->h;
    for (int i = 0; i < n * 4; i += 4) {
        auto* p = static_cast<uint8_t*>(x->pixels) + i;
        auto* q = static_cast<uint8_t*>(y->pixels) + i;
        d += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
    }
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return d / (n * 3.0);
}

TEST(SceneRendering, EveryScreenShowsAPictureOfItsOwn) {
    testing_support::TestWorld scratch;
    GameApp app(testing_support::headlessGameIn(scratch));
    std::string error;
    ASSERT_TRUE(app.prepare(error)) << error;
    app.launch();
    const std::string out = (scratch.folder / "frames").string();
    std::filesystem::create_directories(out);
    const char* script =
        "expect scene TitleScene\nwait 6\nscreenshot F/title.png\n"
        "tap StartBtn\nexpect scene Game\nwait 4\nscreenshot F/chapter.png\n"
        "tap ChapterWindow\nwait 2\nscreenshot F/A.png\n"
        "tap RightBtn\nwait 1\nscreenshot F/B.png\n"
        "tap RightBtn\nwait 1\nscreenshot F/C.png\n"
        "tap RightBtn\nwait 1\nscreenshot F/D.png\n"
        "tap d_entrance\nwait 1\nscreenshot F/window.png\n"
        "tap Back\nwait 1\ntap MenuBtn\nwait 1\nscreenshot F/menu.png\n";
    std::string text = script;
    for (size_t p; (p = text.find("F/")) != std::string::npos;) text.replace(p, 2, out + "/");
    AutoplayRunner runner(app, [&](const std::string& file, std::string& why) {
        engine::DrawList list;
        app.world().buildDrawList(list);
        return engine::renderToPng(list, app.resources(), file, why);
    });
    std::string failure;
    ASSERT_TRUE(runner.run(parseScript(text), failure)) << failure;

    std::map<std::string, SDL_Surface*> frames;
    for (const char* name : {"title", "chapter", "A", "B", "C", "D", "window", "menu"}) {
        SDL_Surface* s = IMG_Load((out + "/" + name + ".png").c_str());
        ASSERT_NE(s, nullptr) << name << ": " << IMG_GetError();
        EXPECT_EQ(s->w, 640);
        EXPECT_EQ(s->h, 1136);
        FrameStats st = stats(s);
        EXPECT_GT(st.spread, 12.0) << name << " is nearly one flat colour";
        EXPECT_GT(st.distinctColours, 24) << name << " shows too few colours to be a picture";
        frames[name] = s;
    }
    for (auto& [a, fa] : frames)
        for (auto& [b, fb] : frames)
            if (a < b) {
                EXPECT_GT(difference(fa, fb), 4.0) << a << " and " << b << " look the same";
            }
    for (auto& [n, s] : frames) SDL_FreeSurface(s);
}

}  // namespace
