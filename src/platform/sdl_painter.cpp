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
    SDL_Color col = toSdl(c.color);
    SDL_Vertex v[4];
    const float u0 = c.flipX ? 1.f : 0.f, u1 = c.flipX ? 0.f : 1.f;
    const SDL_FPoint uv[4] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
    for (int i = 0; i < 4; ++i) v[i] = {toPixels(c.quad.corners[i]), col, uv[i]};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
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
            case DrawCommand::Kind::Fill: drawQuad(c, nullptr); break;
            case DrawCommand::Kind::Sprite:
                // A picture that is not there yet shows its object's colour, so a room
                // without its art is still playable.
                drawQuad(c, texture(c.sprite));
                break;
            case DrawCommand::Kind::Text: drawText(c); break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace engine
