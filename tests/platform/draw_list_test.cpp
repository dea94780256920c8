// What of a frame's draw list can show: the painter neither decodes nor sets what cannot, and
// a change to it does not make the frame differ.
#include "platform/draw_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::DrawCommand;
using engine::Rect;

DrawCommand at(DrawCommand::Kind kind, Rect r) {
    DrawCommand c;
    c.kind = kind;
    c.quad = {{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}}};
    return c;
}

DrawCommand picture(Rect r) { return at(DrawCommand::Kind::Sprite, r); }

DrawCommand text(const std::string& s, Rect box) {
    DrawCommand c = at(DrawCommand::Kind::Text, box);
    c.text = s;
    c.fontSize = 32;
    return c;
}

DrawCommand masked(DrawCommand c, Rect clip) {
    c.clipped = true;
    c.clip = clip;
    return c;
}

TEST(DrawCommandTest, OnlyWhatCanReachTheScreenInsideItsMaskMayShow) {
    const struct {
        const char* what;
        DrawCommand command;
        bool shows;
    } cases[] = {
        {"a picture in the middle", picture({-50, -50, 100, 100}), true},
        {"a picture only touching the right edge", picture({320, 0, 40, 20}), true},
        {"a picture on the page to the right", picture({400, 0, 40, 20}), false},
        {"a picture on the page below", picture({0, -1200, 40, 20}), false},
        {"a picture outside its mask", masked(picture({0, 0, 40, 20}), {200, 200, 50, 50}), false},
        {"a picture in a mask scrolled out of its parent's", masked(picture({0, 0, 40, 20}), {0, 0, 0, 0}), false},
        {"a window's title waiting three screens to the right", text("Wine cellar, locked", {2120, 520, 560, 56}),
         false},
        {"a title in a window sliding in", text("Wine cellar, locked", {300, 520, 560, 56}), true},
        {"a title on the page to the right", text("Bag", {400, 0, 200, 40}), false},
        // More lines than its box holds, centred on it, reach up from below the edge.
        {"a long text in a short box just below the screen",
         text("Fish sculpture: two scales missing", {-100, -620, 200, 30}), true},
        {"a text outside its mask", masked(text("Bag", {0, 0, 200, 40}), {-300, 400, 100, 100}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.command.mayShow(), c.shows) << c.what;
}

TEST(DrawCommandTest, ATextReachesAsFarAsItsLinesCouldRunOutOfItsBox) {
    const DrawCommand title = text("Bag", {-100, 0, 200, 40});
    const Rect r = title.reach();
    EXPECT_LT(r.x, -100);
    EXPECT_GT(r.x + r.w, 100);
    EXPECT_LT(r.y, 0);
    EXPECT_GT(r.y + r.h, 40);
    // More characters may take more lines, further up and down, but never wider than one
    // glyph beyond the box; a picture takes only its quad.
    const Rect longer = text("Bag of shells", {-100, 0, 200, 40}).reach();
    EXPECT_GT(longer.h, r.h);
    EXPECT_FLOAT_EQ(longer.w, r.w);
    const Rect p = picture({-100, 0, 200, 40}).reach();
    EXPECT_FLOAT_EQ(p.x, -100);
    EXPECT_FLOAT_EQ(p.w, 200);
}

// A text drawn where it can show counts for the frame even while its box lies off the screen.
TEST(DrawCommandTest, AChangeToATextThatRunsOntoTheScreenMakesTheFrameDiffer) {
    engine::DrawList before, after, farBefore, farAfter;
    DrawCommand near = text("Fish sculpture: two scales missing", {-100, -620, 200, 30});
    before.add(near);
    near.text = "Fish sculpture: one scale missing";
    after.add(near);
    EXPECT_FALSE(after.sameFrameAs(before));

    DrawCommand far = text("Wine cellar, locked", {2120, 520, 560, 56});
    farBefore.add(far);
    far.text = "Open cellar";
    farAfter.add(far);
    EXPECT_TRUE(farAfter.sameFrameAs(farBefore));
}

}  // namespace
