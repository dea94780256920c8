#include "platform/window_size.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/temp_folder.h"

namespace {

using engine::WindowSize;

TEST(WindowSize, TheWindowIsTheLargest9By16ThatTakes85PercentOfTheDisplayHeight) {
    struct Case {
        int displayW, displayH;
        WindowSize window;
    } cases[] = {
        {1920, 1080, {516, 918}},
        {2560, 1440, {688, 1224}},
        {1366, 768, {366, 652}},
        // A portrait display narrower than the 9:16 window: the width decides.
        {400, 1080, {380, 675}},
        // Tiny or unknown displays still get a usable window.
        {0, 0, {64, 64}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayW) + "x" + std::to_string(c.displayH));
        EXPECT_EQ(engine::fittedWindowSize(c.displayW, c.displayH), c.window);
    }
}

TEST(WindowSize, AKeptSizeComesBackAndAnUnfitOneIsNotUsed) {
    test_support::TempFolder folder;
    const auto file = folder / "window-size";
    EXPECT_FALSE(engine::readWindowSize(file, 1920, 1080));  // nothing kept yet

    ASSERT_TRUE(engine::writeWindowSize(file, {450, 800}));
    auto kept = engine::readWindowSize(file, 1920, 1080);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, (WindowSize{450, 800}));
    // Kept on a larger display, then started on a smaller one: the default size is taken.
    EXPECT_FALSE(engine::readWindowSize(file, 1366, 768));

    for (const char* torn : {"", "450", "450 x 800", "450 800 9", "-5 800", "10 10"}) {
        SCOPED_TRACE(torn);
        std::ofstream(file) << torn;
        EXPECT_FALSE(engine::readWindowSize(file, 1920, 1080));
    }
}

}  // namespace
