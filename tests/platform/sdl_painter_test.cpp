#include "platform/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/resource_bundle.h"
#include "platform/resource_bundle_writer.h"
#include "platform/temp_folder.h"
#include "support/pictures.h"

namespace {

using engine::DrawCommand;
using engine::DrawList;
using engine::SdlPainter;

constexpr int kW = 640, kH = 1136;

// A red 40 x 20 picture "red" in a bundle, and the painter on a software-rendered frame.
// Beside it: "green" of the same size, two pictures of over half the painter's budget each
// ("big", "big2"), and "broken", a PNG file cut off after its header.
class SdlPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine::initSdlMedia(error)) << error;
        const std::string redPng = testing_support::solidPng(folder_.path(), 40, 20, 0xff0000);
        const std::string big = testing_support::solidPng(folder_.path(), kBigSide, kBigSide, 0x0000ff);
        ASSERT_FALSE(redPng.empty());
        ASSERT_FALSE(big.empty());
        auto bundle = testing_support::pictureBundle(
            folder_.path(), {{"red", redPng},
                             {"green", testing_support::solidPng(folder_.path(), 40, 20, 0x00ff00)},
                             {"big", big},
                             {"big2", big},
                             {"broken", redPng.substr(0, 40)}});
        ASSERT_TRUE(bundle);

        frame_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(frame_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        painter_ = std::make_unique<SdlPainter>(renderer_, bundle);
    }
    void TearDown() override {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (frame_) SDL_FreeSurface(frame_);
    }

    // Pictures named as frames to come may draw them.
    static std::vector<DrawCommand> pictures(const std::vector<std::string>& sprites) {
        std::vector<DrawCommand> out;
        for (const auto& s : sprites) out.push_back(picture(s, 0, 0));
        return out;
    }
    // A picture 40 x 20 design units large with its centre at (x, y).
    static DrawCommand picture(const std::string& sprite, float x, float y) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Sprite;
        c.sprite = sprite;
        c.quad.corners[0] = {x - 20, y - 10};
        c.quad.corners[1] = {x + 20, y - 10};
        c.quad.corners[2] = {x + 20, y + 10};
        c.quad.corners[3] = {x - 20, y + 10};
        return c;
    }
    static DrawCommand red(float x, float y) { return picture("red", x, y); }
    void paint(const std::vector<DrawCommand>& commands) {
        DrawList list;
        for (const auto& c : commands) list.add(c);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        painter_->paint(list);
        SDL_RenderPresent(renderer_);
    }
    // The red channel of the pixel at design point (x, y).
    int redAt(float x, float y) const {
        int px = static_cast<int>(x + kW / 2), py = static_cast<int>(kH / 2 - y);
        auto* p = static_cast<const Uint8*>(frame_->pixels) + py * frame_->pitch + px * 4;
        return p[0];
    }

    test_support::TempFolder folder_;
    SDL_Surface* frame_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    static constexpr std::size_t kRedBytes = 40 * 20 * 4;
    static constexpr int kBigSide = 1500;
    static constexpr std::size_t kBigBytes = std::size_t{kBigSide} * kBigSide * 4;
};

TEST_F(SdlPainterTest, PicturesOffScreenOrOutsideTheirMaskAreNeitherDrawnNorDecoded) {
    DrawCommand masked = red(0, 0);
    masked.clipped = true;
    masked.clip = {200, 200, 50, 50};
    // A page of a strip one screen to the right, one above, and one far outside its mask.
    paint({red(640, 0), red(0, 1136), masked});
    EXPECT_EQ(painter_->pictureBytes(), 0u);
    EXPECT_EQ(redAt(0, 0), 0);

    // A picture that only reaches onto the screen edge is drawn.
    paint({red(335, 0)});
    EXPECT_EQ(painter_->pictureBytes(), kRedBytes);
    EXPECT_EQ(redAt(318, 0), 255);
}

TEST_F(SdlPainterTest, PicturesUndrawnForLongAreLetGoAndComeBackWhenDrawnAgain) {
    paint({red(0, 0)});
    EXPECT_EQ(painter_->pictureBytes(), kRedBytes);
    EXPECT_EQ(redAt(0, 0), 255);
    for (long i = 0; i < SdlPainter::kPictureLimits.maxIdleFrames; ++i) paint({});
    EXPECT_EQ(painter_->pictureBytes(), kRedBytes);
    paint({});
    EXPECT_EQ(painter_->pictureBytes(), 0u);

    paint({red(100, 0)});
    EXPECT_EQ(painter_->pictureBytes(), kRedBytes);
    EXPECT_EQ(redAt(100, 0), 255);
    EXPECT_TRUE(painter_->missingSprites().empty());
}

TEST_F(SdlPainterTest, APicturePreparedAheadIsDrawnWithoutBeingDecodedAgain) {
    painter_->expect(pictures({"green", "red"}));
    EXPECT_TRUE(painter_->prepareNext());
    EXPECT_TRUE(painter_->prepareNext());
    EXPECT_EQ(painter_->decodes(), 2u);
    EXPECT_EQ(painter_->pictureBytes(), 2 * kRedBytes);
    // Each is made once: the list is done.
    EXPECT_FALSE(painter_->prepareNext());
    EXPECT_EQ(painter_->decodes(), 2u);

    paint({red(0, 0), picture("green", 100, 0)});
    EXPECT_EQ(painter_->decodes(), 2u);
    EXPECT_EQ(redAt(0, 0), 255);
    EXPECT_EQ(redAt(100, 0), 0);
    // Naming them again makes nothing: they are kept.
    painter_->expect(pictures({"red", "green"}));
    EXPECT_FALSE(painter_->prepareNext());
    EXPECT_EQ(painter_->decodes(), 2u);
}

TEST_F(SdlPainterTest, OtherExpectedPicturesReplaceTheOnesNamedBefore) {
    painter_->expect(pictures({"green", "big"}));
    painter_->expect(pictures({"red"}));
    EXPECT_TRUE(painter_->prepareNext());
    EXPECT_FALSE(painter_->prepareNext());
    EXPECT_EQ(painter_->pictureBytes(), kRedBytes);
}

// "big" takes over half the budget: beside a drawn "big", another does not fit, and what the
// frame drew is not let go to make room for it.
TEST_F(SdlPainterTest, PreparingTakesOnlyRoomToSpareAndLetsNothingDrawnGo) {
    ASSERT_GT(2 * kBigBytes, SdlPainter::kPictureLimits.maxBytes);
    ASSERT_LT(kBigBytes + kRedBytes, SdlPainter::kPictureLimits.maxBytes);
    paint({picture("big", 0, 0)});
    ASSERT_EQ(painter_->decodes(), 1u);
    painter_->expect(pictures({"big2", "red"}));
    // big2 is passed over; red, after it, still fits.
    EXPECT_TRUE(painter_->prepareNext());
    EXPECT_FALSE(painter_->prepareNext());
    EXPECT_EQ(painter_->decodes(), 2u);
    EXPECT_EQ(painter_->pictureBytes(), kBigBytes + kRedBytes);
    paint({picture("big", 0, 0), red(100, 0)});
    EXPECT_EQ(painter_->decodes(), 2u);
    EXPECT_EQ(redAt(100, 0), 255);
    // big2 comes when a frame draws it.
    paint({picture("big2", 0, 0)});
    EXPECT_EQ(painter_->decodes(), 3u);
}

TEST_F(SdlPainterTest, APictureThatCannotBeDecodedIsLoggedOnceAndNotTriedAgain) {
    std::vector<std::string> log;
    auto before = engine::Log::setRecorder([&log](std::string_view e) { log.emplace_back(e); });
    painter_->expect(pictures({"broken", "red"}));
    EXPECT_TRUE(painter_->prepareNext());
    EXPECT_FALSE(painter_->prepareNext());
    painter_->expect(pictures({"broken"}));
    EXPECT_FALSE(painter_->prepareNext());
    paint({picture("broken", 0, 0)});
    engine::Log::setRecorder(before);
    EXPECT_EQ(painter_->decodes(), 2u);
    EXPECT_TRUE(painter_->missingSprites().count("broken"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("picture \"broken\" cannot be decoded"), std::string::npos) << log[0];
}

// The 40 x 20 picture in a 40 x 80 box: stretched to the box, or 40 x 20 in its middle.
TEST_F(SdlPainterTest, APictureKeepsItsProportionsWhenAskedTo) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "proportions kept" : "stretched");
        DrawCommand tall = red(0, 0);
        tall.quad.corners[0].y = tall.quad.corners[1].y = -40;
        tall.quad.corners[2].y = tall.quad.corners[3].y = 40;
        tall.preserveAspect = keep;
        paint({tall});
        EXPECT_EQ(redAt(0, 0), 255);
        EXPECT_EQ(redAt(-19, 9), 255);
        EXPECT_EQ(redAt(0, 30), keep ? 0 : 255);
        EXPECT_EQ(redAt(0, -30), keep ? 0 : 255);
    }
}

}  // namespace

namespace {

// Texts with the game's own faces, on a frame `scale` times the design size: each command
// one frame of the same painter, the frame cleared to transparent between them.
class SdlPainterTextTest : public ::testing::Test {
protected:
    // `ahead` is made ahead of the first frame, as an idle loop would.
    void paintFrames(float scale, const std::vector<DrawCommand>& frames, std::vector<DrawCommand> ahead = {}) {
        std::string error;
        ASSERT_TRUE(engine::initSdlMedia(error)) << error;
        auto bundle = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / "myresources");
        ASSERT_TRUE(bundle) << bundle.error().message();
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(kW * scale),
                                                            static_cast<int>(kH * scale), 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
        ASSERT_NE(r, nullptr) << SDL_GetError();
        SDL_RenderSetLogicalSize(r, kW, kH);
        {
            SdlPainter painter(r, std::make_shared<const engine::ResourceBundle>(*bundle));
            painter.setPixelScale(scale);
            painter.expect(std::move(ahead));
            while (painter.prepareNext()) {
            }
            setAhead_ = painter.textsSet();
            for (const auto& text : frames) {
                SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
                SDL_RenderClear(r);
                DrawList list;
                list.add(text);
                painter.paint(list);
            }
            bytes_ = painter.textBytes();
            setInFrames_ = painter.textsSet() - setAhead_;
            block_ = painter.layout(frames.back());
        }
        inked_ = densest_ = 0;
        alpha_.assign(static_cast<std::size_t>(frame->w) * frame->h, 0);
        const auto* px = static_cast<const Uint8*>(frame->pixels);
        for (int y = 0; y < frame->h; ++y)
            for (int x = 0; x < frame->w; ++x) {
                const int alpha = px[y * frame->pitch + x * 4 + 3];
                inked_ += alpha != 0;
                densest_ = std::max(densest_, alpha);
                alpha_[static_cast<std::size_t>(y) * frame->w + x] = alpha;
            }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(frame);
    }
    void paintAt(float scale, const DrawCommand& text) { paintFrames(scale, {text}); }
    static DrawCommand text(const char* s, float width, float height, float minFontSize = 0) {
        DrawCommand c;
        c.kind = DrawCommand::Kind::Text;
        c.text = s;
        c.fontSize = 32;
        c.bold = true;
        c.minFontSize = minFontSize;
        c.color = engine::Color::black();
        c.quad.corners[0] = {-width / 2, -height / 2};
        c.quad.corners[1] = {width / 2, -height / 2};
        c.quad.corners[2] = {width / 2, height / 2};
        c.quad.corners[3] = {-width / 2, height / 2};
        return c;
    }
    std::size_t bytes_ = 0;
    unsigned long setAhead_ = 0, setInFrames_ = 0;  // texts set before the frames, and by them
    SdlPainter::TextBlock block_;
    int inked_ = 0;           // pixels of the last frame the text drew on
    int densest_ = 0;         // the most opaque of them
    std::vector<int> alpha_;  // the last frame's opacity, row by row
};

// Twice the pixels a unit: the text is set from the face at twice the size, not stretched,
// and it takes the same room in the design.
TEST_F(SdlPainterTextTest, TextsAreSetAtTheSizeTheyTakeOnTheOutput) {
    const DrawCommand title = text("The sunbather's case", 560, 56);
    paintAt(1, title);
    const std::size_t bytesAt1 = bytes_;
    const auto blockAt1 = block_;
    paintAt(2, title);
    EXPECT_GT(bytesAt1, 0u);
    EXPECT_GT(bytes_, bytesAt1 * 7 / 2);
    EXPECT_EQ(block_.lines, blockAt1.lines);
    EXPECT_NEAR(block_.width, blockAt1.width, 3);
    EXPECT_NEAR(block_.height, blockAt1.height, 2);
}

// The windows wait off screen with their titles; those are not set until they can show. A
// text in a box just below the screen is drawn where its lines, more than the box holds,
// reach up onto it.
TEST_F(SdlPainterTextTest, TextsThatCannotShowAreNotSet) {
    DrawCommand waiting = text("Wine cellar, locked", 560, 56);
    for (auto& corner : waiting.quad.corners) corner.x += 2400;
    paintAt(1, waiting);
    EXPECT_EQ(bytes_, 0u);
    EXPECT_EQ(inked_, 0);

    DrawCommand below = text("Fish sculpture: two scales missing", 200, 56);
    for (auto& corner : below.quad.corners) corner.y -= 568 + 10 + 28;
    paintAt(1, below);
    EXPECT_GT(bytes_, 0u);
    EXPECT_GT(inked_, 0);
}

// A window zooming in widens its title's box frame by frame; the title breaks the same way
// at each width and is set once.
TEST_F(SdlPainterTextTest, ATextIsSetOnceWhileItsBoxGrowsAndItBreaksTheSameWay) {
    paintAt(1, text("Terrace table", 560, 56));
    const std::size_t once = bytes_;
    paintFrames(1, {text("Terrace table", 540, 54), text("Terrace table", 553, 55), text("Terrace table", 560, 56)});
    EXPECT_GT(once, 0u);
    EXPECT_EQ(bytes_, once);
    // Narrow enough to break, it is another picture.
    paintFrames(1, {text("Terrace table", 560, 56), text("Terrace table", 120, 56)});
    EXPECT_GT(bytes_, once);
}

// A window's title made ahead while the window waits off screen: the frames that open it,
// its box growing, draw it as set then, and just as it would have been set by them.
TEST_F(SdlPainterTextTest, ATextMadeAheadIsDrawnWithoutBeingSetAgain) {
    DrawCommand waiting = text("Terrace table", 560, 56);
    for (auto& corner : waiting.quad.corners) corner.x += 2400;
    const std::vector<DrawCommand> opening{text("Terrace table", 504, 50), text("Terrace table", 560, 56)};
    paintFrames(2, opening);
    const auto drawn = alpha_;
    EXPECT_EQ(setInFrames_, 1u);

    paintFrames(2, opening, {waiting});
    EXPECT_EQ(setAhead_, 1u);
    EXPECT_EQ(setInFrames_, 0u);
    EXPECT_GT(inked_, 0);
    EXPECT_EQ(alpha_, drawn);
}

// A line alone is set exactly as the same line at the top of a block of two.
TEST_F(SdlPainterTextTest, ALineAloneLooksAsItDoesAtopOtherLines) {
    DrawCommand two = text("Beach table\nSeaplane seat", 560, 200);
    paintAt(1, two);
    const std::vector<int> pair = alpha_;
    const float pairHeight = block_.height;
    DrawCommand one = text("Beach table", 560, 200);
    paintAt(1, one);
    const float skip = pairHeight - block_.height;
    ASSERT_GT(skip, 20);
    // Each block is centred in its box: half the second line higher, the line starts where the
    // pair does.
    for (auto& corner : one.quad.corners) corner.y += skip / 2;
    paintAt(1, one);
    const int top = kH / 2 - 100 + static_cast<int>((200 - pairHeight) / 2);
    int compared = 0, differing = 0;
    for (int y = 0; y < top + static_cast<int>(skip); ++y)
        for (int x = 0; x < kW; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kW + x;
            if (pair[i] == 0 && alpha_[i] == 0) continue;
            ++compared;
            differing += pair[i] != alpha_[i];
        }
    EXPECT_GT(compared, 100);
    EXPECT_EQ(differing, 0);
}

// A text first seen while it fades in shows at its full strength once it has arrived.
TEST_F(SdlPainterTextTest, ATextFadingInArrivesAtItsFullStrength) {
    DrawCommand faint = text("Tap to start", 560, 56);
    faint.color.a = 0.2f;
    paintFrames(1, {faint, text("Tap to start", 560, 56)});
    EXPECT_EQ(densest_, 255);
    paintAt(1, faint);
    EXPECT_LT(densest_, 80);
}

TEST_F(SdlPainterTextTest, ATextThatMayShrinkStaysOnTheLinesItsBoxHolds) {
    const char* longTitle = "Fish sculpture: two scales missing";
    for (float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        paintAt(scale, text(longTitle, 560, 56));
        EXPECT_EQ(block_.lines.size(), 2u);
        EXPECT_GT(block_.height, 56);
        paintAt(scale, text(longTitle, 560, 56, 20));
        ASSERT_EQ(block_.lines.size(), 1u);
        EXPECT_EQ(block_.lines[0], longTitle);
        EXPECT_LE(block_.height, 56);
        EXPECT_LE(block_.width, 560);
    }
}

}  // namespace
