#include "platform/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cmath>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/resource_bundle.h"

namespace engine {
namespace {
constexpr float kHalfW = 320, kHalfH = 568;
SDL_FPoint toPixels(Vec2 p) { return {p.x + kHalfW, kHalfH - p.y}; }
SDL_Color toSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
}  // namespace

bool initSdlMedia(std::string& error) {
    static bool done = false;
    if (done) return true;
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string("pictures cannot be decoded: ") + IMG_GetError();
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("texts cannot be drawn: ") + TTF_GetError();
        return false;
    }
    done = true;
    return true;
}

SdlPainter::SdlPainter(SDL_Renderer* r, std::shared_ptr<const ResourceBundle> b) : renderer_(r), bundle_(std::move(b)) {}

SdlPainter::~SdlPainter() {
    for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

SDL_Texture* SdlPainter::texture(const std::string& sprite) {
    if (auto it = textures_.find(sprite); it != textures_.end()) return it->second;
    if (missing_.count(sprite)) return nullptr;
    auto bytes = bundle_ ? bundle_->bytes(sprite) : std::nullopt;
    SDL_Texture* tex = nullptr;
    if (bytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        tex = IMG_LoadTexture_RW(renderer_, rw, 1);
    }
    if (!tex) {
        missing_[sprite] = true;
        if (bytes) Log::write("picture \"" + sprite + "\" cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    textures_[sprite] = tex;
    return tex;
}

TTF_Font* SdlPainter::font(int size) {
    if (auto it = fonts_.find(size); it != fonts_.end()) return it->second;
    auto bytes = bundle_ ? bundle_->bytes("font") : std::nullopt;
    if (!bytes) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* f = TTF_OpenFontRW(rw, 1, size);
    if (f) fonts_[size] = f;
    return f;
}

void SdlPainter::drawQuad(const DrawCommand& c, SDL_Texture* tex) {
    // The quad's centre and its own (unrotated) size, in pixels.
    SDL_FPoint p0 = toPixels(c.quad.corners[0]), p1 = toPixels(c.quad.corners[1]), p3 = toPixels(c.quad.corners[3]);
    SDL_FPoint p2 = toPixels(c.quad.corners[2]);
    float w = std::hypot(p1.x - p0.x, p1.y - p0.y), h = std::hypot(p3.x - p0.x, p3.y - p0.y);
    float cx = (p0.x + p2.x) / 2, cy = (p0.y + p2.y) / 2;
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    // A picture that is not there shows its object's placeholder colour.
    SDL_Color col = toSdl(tex ? c.color : c.placeholder);
    if (!tex) {
        if (c.rotation == 0) {
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = {toPixels(c.quad.corners[i]), col, {0, 0}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
        return;
    }
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    // Screen angles turn clockwise; the game's turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -c.rotation, nullptr, c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlPainter::drawText(const DrawCommand& c) {
    Rect b = c.quad.bounds();
    int size = std::max(6, static_cast<int>(std::lround(c.fontSize)));
    int width = std::max(1, static_cast<int>(b.w));
    SDL_Color col = toSdl(c.color);
    unsigned key = (unsigned(col.r) << 24) | (unsigned(col.g) << 16) | (unsigned(col.b) << 8) | col.a;
    TextKey k{c.text, size, width, c.align, key};
    SDL_Texture* tex = nullptr;
    if (auto it = texts_.find(k); it != texts_.end()) {
        tex = it->second;
    } else {
        TTF_Font* f = font(size);
        if (!f) return;
        TTF_SetFontWrappedAlign(f, c.align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                   : c.align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                  : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, c.text.c_str(), col, static_cast<Uint32>(width));
        if (!s) return;
        tex = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (!tex) return;
        texts_[k] = tex;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_FPoint topLeft = toPixels({b.x, b.y + b.h});
    float x = topLeft.x;
    if (c.align == 1) x += (b.w - tw) / 2;
    else if (c.align == 2) x += b.w - tw;
    float y = topLeft.y + std::max(0.f, (b.h - th) / 2);
    SDL_FRect dst{x, y, static_cast<float>(tw), static_cast<float>(th)};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

void SdlPainter::paint(const DrawList& list) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (auto& c : list.commands()) {
        if (c.clipped) {
            SDL_FPoint tl = toPixels({c.clip.x, c.clip.y + c.clip.h});
            SDL_Rect r{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                       static_cast<int>(std::ceil(c.clip.w)), static_cast<int>(std::ceil(c.clip.h))};
            SDL_RenderSetClipRect(renderer_, &r);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        switch (c.kind) {
            case DrawCommand::Kind::Fill: {
                DrawCommand fill = c;
                fill.placeholder = c.color;
                drawQuad(fill, nullptr);
                break;
            }
            case DrawCommand::Kind::Sprite:
                drawQuad(c, texture(c.sprite));
                break;
            case DrawCommand::Kind::Text: drawText(c); break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
