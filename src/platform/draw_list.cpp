#include "platform/draw_list.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/game_object.h"

namespace engine {

Rect DrawQuad::bounds() const {
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::clear() {
    commands_.clear();
    clips_.clear();
}

namespace {
// The smallest a face is ever set, in design units: six pixels on a frame half the design's size.
constexpr float kSmallestFace = 12;

Rect intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
}  // namespace

Rect DrawCommand::reach() const {
    Rect r = quad.bounds();
    if (kind != Kind::Text) return r;
    // Lines are broken to the box's width, so only a single glyph wider than the box runs out
    // sideways; downwards, a text may take more lines than its box holds, centred on it. No
    // glyph of the game's faces is wider than two of its sizes, nor is a line taller, and a
    // text that shrinks to fit only ever gets smaller.
    const float em = std::max(fontSize, kSmallestFace);
    const auto characters = std::count_if(text.begin(), text.end(),
                                          [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; });
    const float side = 2 * em, upDown = em * static_cast<float>(characters);
    return {r.x - side, r.y - upDown, r.w + 2 * side, r.h + 2 * upDown};
}

bool DrawCommand::mayShow() const {
    Rect r = reach();
    if (clipped) r = intersect(r, clip);
    return r.x <= 320 && r.x + r.w >= -320 && r.y <= 568 && r.y + r.h >= -568 && (!clipped || (r.w > 0 && r.h > 0));
}

bool DrawList::sameFrameAs(const DrawList& other) const {
    auto a = commands_.begin(), b = other.commands_.begin();
    const auto aEnd = commands_.end(), bEnd = other.commands_.end();
    while (true) {
        while (a != aEnd && !a->mayShow()) ++a;
        while (b != bEnd && !b->mayShow()) ++b;
        if (a == aEnd || b == bEnd) return a == aEnd && b == bEnd;
        if (!(*a == *b)) return false;
        ++a;
        ++b;
    }
}

void DrawList::add(DrawCommand c) {
    if (!clips_.empty()) {
        c.clipped = true;
        c.clip = clips_.back().rect;
    }
    commands_.push_back(std::move(c));
}

void DrawList::fillScreen(Color c) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Fill;
    d.quad = {{{-320, -568}, {320, -568}, {320, 568}, {-320, 568}}};
    d.color = c;
    commands_.push_back(d);
}

void DrawList::pushClipOf(const GameObject& o) {
    for (auto& c : o.components())
        if (!c->isDestroyed() && c->enabled() && c->clipsChildren()) {
            Rect r = quadOf(o).bounds();
            if (!clips_.empty()) r = intersect(r, clips_.back().rect);
            clips_.push_back({&o, r});
            return;
        }
}

void DrawList::popClipOf(const GameObject& o) {
    if (!clips_.empty() && clips_.back().owner == &o) clips_.pop_back();
}

DrawQuad DrawList::quadOf(const GameObject& o) {
    Rect r = o.localRect();
    return {{o.toWorld({r.x, r.y}), o.toWorld({r.x + r.w, r.y}), o.toWorld({r.x + r.w, r.y + r.h}),
             o.toWorld({r.x, r.y + r.h})}};
}

}  // namespace engine
