// The move arrows sit at the side edges of the room; a window covers them, so a window picture
// must not draw anything at its edges that looks like them: a mark at the arrows' height and
// place reads as an arrow that leads nowhere.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/resource_bundle.h"

namespace {

// In picture pixels of a 640 x 740 window: the arrows' height, the edge strip, the band just
// inside it, and how far above and below the arrows the picture is looked at for comparison.
constexpr int kTop = 305, kBottom = 435, kEdge = 12, kInside = 40, kAround = 60;

uint32_t quantised(const uint8_t* p) { return (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4); }

// A row whose edge strip shows colours that the band just inside it does not: something is drawn
// at the very edge there.
bool markedRow(SDL_Surface* s, int y, bool left) {
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    auto at = [&](int i) { return row + (left ? i : s->w - 1 - i) * 4; };
    std::set<uint32_t> inside;
    for (int i = kEdge; i < kInside; ++i) inside.insert(quantised(at(i)));
    int matching = 0;
    for (int i = 0; i < kEdge; ++i) matching += inside.count(quantised(at(i))) > 0;
    return matching < kEdge * 8 / 10;
}

// Rows marked at the edge beside the arrows, while the rows above and below them are not: a mark
// of the arrows' own height and place, not a frame or a picture that runs along the whole edge.
int arrowLikeRows(SDL_Surface* s, bool left) {
    int beside = 0, around = 0;
    for (int y = kTop; y < kBottom; ++y) beside += markedRow(s, y, left);
    for (int y = kTop - kAround; y < kTop; ++y) around += markedRow(s, y, left);
    for (int y = kBottom; y < kBottom + kAround; ++y) around += markedRow(s, y, left);
    return around == 0 ? beside : 0;
}

TEST(WindowPictures, NoWindowDrawsMarksAtItsEdgesWhereTheMoveArrowsWouldBe) {
    const std::filesystem::path bundle = std::filesystem::path(VILLA_ASSETS_DIR) / "myresources";
    if (!std::filesystem::exists(bundle)) GTEST_SKIP() << "the resources have not been built in " << bundle;
    auto resources = engine::ResourceBundle::open(bundle);
    ASSERT_TRUE(resources) << resources.error().message();
    int windows = 0;
    for (const std::string& name : resources->names()) {
        if (name.rfind("w_", 0) != 0 || resources->kind(name) != engine::AssetKind::Picture) continue;
        auto bytes = resources->bytes(name);
        ASSERT_TRUE(bytes) << name;
        SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        ASSERT_NE(decoded, nullptr) << name << ": " << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(decoded);
        if (rgba->w == 640 && rgba->h == 740) {
            ++windows;
            for (bool left : {true, false})
                EXPECT_LT(arrowLikeRows(rgba, left), 20) << name << (left ? ": left edge" : ": right edge");
        }
        SDL_FreeSurface(rgba);
    }
    EXPECT_GT(windows, 0) << "no window pictures were looked at";
}

}  // namespace
