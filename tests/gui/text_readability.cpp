#include "gui/text_readability.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/draw_list.h"
#include "platform/sdl_painter.h"

namespace testing_support {
namespace {

using engine::DrawCommand;
using engine::DrawList;

constexpr int kW = 640, kH = 1136;
constexpr float kSlack = 0.5f;  // design units a block may pass its box by, for rounding

double linear(unsigned char c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const unsigned char c[3]) {
    return 0.2126 * linear(c[0]) + 0.7152 * linear(c[1]) + 0.0722 * linear(c[2]);
}

bool isLarge(const DrawCommand& c) { return c.fontSize >= 42 || (c.bold && c.fontSize >= 33); }

std::string format(const char* pattern, double a, double b = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

// A software renderer on one frame-sized surface, and the painter that draws on it.
class Canvas {
public:
    explicit Canvas(const std::shared_ptr<const engine::ResourceBundle>& bundle) {
        std::string error;
        if (!engine::initSdlMedia(error)) return;
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (renderer_) painter_ = std::make_unique<engine::SdlPainter>(renderer_, bundle);
    }
    ~Canvas() {
        painter_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ok() const { return painter_ != nullptr; }
    engine::SdlPainter& painter() { return *painter_; }

    // The commands painted over a clear background; the pixels, 4 bytes each, row by row.
    std::vector<unsigned char> paint(const std::vector<const DrawCommand*>& commands, SDL_Color clear) {
        DrawList list;
        for (const DrawCommand* c : commands) list.add(*c);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(renderer_);
        painter_->paint(list);
        SDL_RenderPresent(renderer_);
        std::vector<unsigned char> out(static_cast<std::size_t>(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            std::copy_n(static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch, kW * 4,
                        out.begin() + static_cast<std::ptrdiff_t>(y) * kW * 4);
        return out;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlPainter> painter_;
};

// Where the painter puts the block of a text: centred on its box's height, aligned in its width.
engine::Rect blockRect(const DrawCommand& c, const engine::SdlPainter::TextBlock& b) {
    const engine::Rect box = c.quad.bounds();
    float x = box.x;
    if (c.align == 1) x += (box.w - b.width) / 2;
    else if (c.align == 2) x += box.w - b.width;
    return {x, box.y + (box.h - b.height) / 2, b.width, b.height};
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.w <= outer.x + outer.w + kSlack && inner.y + inner.h <= outer.y + outer.h + kSlack;
}

bool onScreen(const engine::Rect& r) {
    const engine::Vec2 c = r.center();
    return c.x > -kW / 2 && c.x < kW / 2 && c.y > -kH / 2 && c.y < kH / 2;
}

}  // namespace

double contrastRatio(const unsigned char a[3], const unsigned char b[3]) {
    double la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

std::vector<TextFault> unreadableTexts(const DrawList& frame,
                                       const std::shared_ptr<const engine::ResourceBundle>& bundle) {
    std::vector<TextFault> faults;
    Canvas canvas(bundle);
    if (!canvas.ok()) return {{"", std::string("no offscreen renderer: ") + SDL_GetError()}};

    // The frame's art without its texts; what a text stands on is the art drawn before it.
    std::vector<const DrawCommand*> art;
    for (const DrawCommand& c : frame.commands())
        if (c.kind != DrawCommand::Kind::Text) art.push_back(&c);
    const auto finished = canvas.paint(art, {0, 0, 0, 255});

    for (const DrawCommand& c : frame.commands()) {
        if (c.kind != DrawCommand::Kind::Text || c.text.empty() || c.color.a < 0.99f) continue;
        const engine::Rect box = c.quad.bounds();
        if (!onScreen(box)) continue;
        auto fault = [&](std::string why) { faults.push_back({c.text, std::move(why)}); };

        const auto block = canvas.painter().layout(c);
        if (block.lines.empty()) {
            fault("no face to set it in");
            continue;
        }
        const engine::Rect set = blockRect(c, block);
        if (!inside(set, box))
            fault(format("leaves its box: %.0f x %.0f", block.width, block.height) +
                  format(" of text in a %.0f x %.0f box", box.w, box.h));
        if (!inside(set, {-kW / 2.f, -kH / 2.f, float(kW), float(kH)})) fault("runs off the screen");
        if (c.clipped && !inside(set, c.clip)) fault("is cut off by the mask it sits in");

        // Its letters alone: where they cover a pixel almost fully, that pixel is a core pixel.
        const auto letters = canvas.paint({&c}, {0, 0, 0, 0});
        std::vector<const DrawCommand*> before;
        for (const DrawCommand& b : frame.commands()) {
            if (&b == &c) break;
            if (b.kind != DrawCommand::Kind::Text) before.push_back(&b);
        }
        const auto background = canvas.paint(before, {0, 0, 0, 255});
        const unsigned char ink[3] = {static_cast<unsigned char>(std::lround(c.color.r * 255)),
                                      static_cast<unsigned char>(std::lround(c.color.g * 255)),
                                      static_cast<unsigned char>(std::lround(c.color.b * 255))};
        std::vector<double> ratios;
        int hidden = 0;
        for (std::size_t p = 0; p < letters.size(); p += 4) {
            const int cover = letters[p + 3];
            if (cover < 200) continue;
            // Art drawn after the text changed this pixel: the letter is hidden there.
            bool covered = false;
            for (int ch = 0; ch < 3; ++ch) covered = covered || std::abs(background[p + ch] - finished[p + ch]) > 12;
            hidden += covered;
            ratios.push_back(contrastRatio(ink, &background[p]));
        }
        if (ratios.empty()) continue;  // too thin to have a core pixel, or wholly masked
        // Nearly all of it under something else: a text behind an open window or a veil,
        // which is not there to be read until what covers it goes.
        if (hidden >= static_cast<int>(ratios.size()) * 4 / 5) continue;
        if (hidden > static_cast<int>(ratios.size()) / 20)
            fault(
                format("%.0f %% of its letters are hidden by what is drawn over them", 100.0 * hidden / ratios.size()));
        std::sort(ratios.begin(), ratios.end());
        const double low = ratios[ratios.size() / 20];
        const double need = isLarge(c) ? 3.0 : 4.5;
        if (low < need) fault(format("contrast %.2f with what is behind it, %.1f needed", low, need));
    }
    return faults;
}

}  // namespace testing_support
