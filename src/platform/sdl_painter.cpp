#include "platform/sdl_painter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string_view>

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
void destroyTexture(SDL_Texture*& t) { SDL_DestroyTexture(t); }
std::size_t pixelBytes(SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
}
bool overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
// Whether a picture or fill can show at all: on screen and inside its mask.
bool visible(const DrawCommand& c) {
    static const Rect screen{-kHalfW, -kHalfH, 2 * kHalfW, 2 * kHalfH};
    Rect b = c.quad.bounds();
    return overlaps(b, screen) && (!c.clipped || overlaps(b, c.clip));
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

SdlPainter::SdlPainter(SDL_Renderer* r, std::shared_ptr<const ResourceBundle> b)
    : renderer_(r), bundle_(std::move(b)), textures_(kPictureLimits, destroyTexture), texts_(kTextLimits, destroyTexture) {
    // The offscreen video driver presents without ever waiting for a frame to be finished,
    // so a GL driver that draws on the CPU queues frame after frame and its memory grows
    // with every one (some 0.2 MB a frame, gigabytes over a playthrough). A display's
    // present paces the frames; offscreen, each frame waits for the one before instead.
    SDL_RendererInfo info{};
    const char* video = SDL_GetCurrentVideoDriver();
    if (SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string_view(info.name).starts_with("opengl") &&
        video && std::string_view(video) == "offscreen")
        finishGl_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

SdlPainter::~SdlPainter() {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

SDL_Texture* SdlPainter::texture(const std::string& sprite) {
    if (SDL_Texture** kept = textures_.find(sprite)) return *kept;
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
    textures_.insert(sprite, tex, pixelBytes(tex));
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
    if (c.preserveAspect) {
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (tw > 0 && th > 0) {
            const float scale = std::min(w / static_cast<float>(tw), h / static_cast<float>(th));
            dst = {cx - tw * scale / 2, cy - th * scale / 2, tw * scale, th * scale};
        }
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
    if (SDL_Texture** kept = texts_.find(k)) {
        tex = *kept;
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
        texts_.insert(k, tex, pixelBytes(tex));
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
    if (finishGl_) finishGl_();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (auto& c : list.commands()) {
        if (c.kind != DrawCommand::Kind::Text && !visible(c)) continue;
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
    const std::size_t kept = textures_.bytes();
    textures_.endFrame();
    texts_.endFrame();
#ifdef __GLIBC__
    // Pictures are megabytes each and come and go in every size; the allocator would keep
    // the freed pages to itself for good, and the process would only ever grow.
    if (textures_.bytes() < kept) malloc_trim(0);
#endif
}

}  // namespace engine
