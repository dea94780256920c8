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
#include <utility>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/png_size.h"
#include "platform/resource_bundle.h"
#include "platform/text_layout.h"

namespace engine {
namespace {
constexpr float kHalfW = 320, kHalfH = 568;
SDL_FPoint toPixels(Vec2 p) { return {p.x + kHalfW, kHalfH - p.y}; }
SDL_Color toSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}
void destroyTexture(SDL_Texture*& t) { SDL_DestroyTexture(t); }
std::size_t pixelBytes(int w, int h) { return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4; }
std::size_t pixelBytes(SDL_Texture* t) {
    int w = 0, h = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    return pixelBytes(w, h);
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
    : renderer_(r),
      bundle_(std::move(b)),
      textures_(kPictureLimits, destroyTexture),
      texts_(kTextLimits, destroyTexture) {
    // The offscreen video driver presents without ever waiting for a frame to be finished,
    // so a GL driver that draws on the CPU queues frame after frame and its memory grows
    // with every one (some 0.2 MB a frame, gigabytes over a playthrough). A display's
    // present paces the frames; offscreen, each frame waits for the one before instead.
    SDL_RendererInfo info{};
    const char* video = SDL_GetCurrentVideoDriver();
    if (SDL_GetRendererInfo(r, &info) == 0 && info.name && std::string_view(info.name).starts_with("opengl") && video &&
        std::string_view(video) == "offscreen")
        finishGl_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
}

SdlPainter::~SdlPainter() {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
}

SDL_Texture* SdlPainter::texture(const std::string& sprite) {
    if (SDL_Texture** kept = textures_.find(sprite)) return *kept;
    if (missing_.count(sprite)) return nullptr;
    auto bytes = bundle_ ? bundle_->bytes(sprite) : std::nullopt;
    // While it is made, the picture is held twice (decoded, and as the texture): room for
    // both is made first, from pictures earlier frames drew.
    if (bytes)
        if (auto size = pngSize(*bytes)) textures_.reserve(2 * pixelBytes(size->width, size->height));
    SDL_Texture* tex = decode(sprite, bytes.value_or(std::string_view()));
    if (tex) textures_.insert(sprite, tex, pixelBytes(tex));
    return tex;
}

SDL_Texture* SdlPainter::decode(const std::string& sprite, std::string_view bytes) {
    SDL_Texture* tex = nullptr;
    if (!bytes.empty()) {
        ++decodes_;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        tex = IMG_LoadTexture_RW(renderer_, rw, 1);
    }
    if (!tex) {
        missing_[sprite] = true;
        if (!bytes.empty()) Log::write("picture \"" + sprite + "\" cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

void SdlPainter::expect(std::vector<DrawCommand> commands) {
    expected_ = std::move(commands);
    nextExpected_ = 0;
}

bool SdlPainter::prepareNext() {
    while (nextExpected_ < expected_.size()) {
        const DrawCommand& c = expected_[nextExpected_++];
        if (c.kind == DrawCommand::Kind::Sprite ? preparePicture(c.sprite)
                                                : c.kind == DrawCommand::Kind::Text && prepareText(c))
            return true;
    }
    return false;
}

bool SdlPainter::preparePicture(const std::string& sprite) {
    if (textures_.contains(sprite) || missing_.count(sprite)) return false;
    auto bytes = bundle_ ? bundle_->bytes(sprite) : std::nullopt;
    auto size = bytes ? pngSize(*bytes) : std::nullopt;
    // Only the texture has to fit: the decoded copy beside it lives for this call alone, and
    // nothing else is made meanwhile. What does not fit waits for the frame that draws it.
    if (size && !textures_.fits(pixelBytes(size->width, size->height))) return false;
    SDL_Texture* tex = decode(sprite, bytes.value_or(std::string_view()));
    if (!tex) return false;
    textures_.insertAhead(sprite, tex, pixelBytes(tex));
    return true;
}

// The face is opened at the text's size too, which is most of what setting a text costs the
// first time.
bool SdlPainter::prepareText(const DrawCommand& c) {
    const Setting s = settingOf(c);
    if (!s.font) return false;
    TextKey k = textKey(c, s);
    if (texts_.contains(k)) return false;
    SDL_Texture* tex = renderText(k.lines, s, c.color, c.align);
    if (!tex) return false;
    ++textsSet_;
    const std::size_t bytes = pixelBytes(tex);
    if (!texts_.fits(bytes)) {
        SDL_DestroyTexture(tex);
        return false;
    }
    texts_.insertAhead(k, tex, bytes);
    return true;
}

void SdlPainter::setPixelScale(float scale) { scale_ = scale > 0 ? scale : 1; }

TTF_Font* SdlPainter::font(Face face, int size) {
    const auto key = std::make_pair(face, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // "font" is the Japanese-capable face; it also stands in for a Latin face that is missing.
    const char* name = face == Face::Latin ? "font-latin" : face == Face::LatinBold ? "font-latin-bold" : "font";
    auto bytes = bundle_ ? bundle_->bytes(name) : std::nullopt;
    if (!bytes && bundle_) bytes = bundle_->bytes("font");
    TTF_Font* f = nullptr;
    if (bytes) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        f = TTF_OpenFontRW(rw, 1, size);
    }
    // The Japanese face comes in one weight; its bold is drawn heavier from the same outlines.
    if (f && face == Face::JapaneseBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_[key] = f;
    return f;
}

SdlPainter::Setting SdlPainter::settingOf(const DrawCommand& c) {
    Setting s;
    if (writingSystemOf(c.text) == WritingSystem::Japanese) s.face = c.bold ? Face::JapaneseBold : Face::Japanese;
    else s.face = c.bold ? Face::LatinBold : Face::Latin;
    s.size = std::max(6, static_cast<int>(std::lround(c.fontSize * scale_)));
    s.width = std::max(1, static_cast<int>(std::floor(c.quad.bounds().w * scale_)));
    s.font = font(s.face, s.size);
    if (!s.font || c.minFontSize <= 0) return s;
    const int boxHeight = static_cast<int>(std::floor(c.quad.bounds().h * scale_));
    const auto key = std::make_tuple(c.text, s.face, s.size, s.width, boxHeight);
    if (auto it = fitted_.find(key); it != fitted_.end()) {
        s.size = it->second;
        s.font = font(s.face, s.size);
        return s;
    }
    const int smallest = std::max(6, static_cast<int>(std::lround(c.minFontSize * scale_)));
    for (; s.size > smallest; s.font = font(s.face, --s.size)) {
        if (!s.font) break;
        const auto& set = lines(c, s);
        const int height = static_cast<int>(set.size() - 1) * TTF_FontLineSkip(s.font) + TTF_FontHeight(s.font);
        bool fits = height <= boxHeight;
        for (auto& l : set) {
            int w = 0, h = 0;
            if (fits && !l.empty() && TTF_SizeUTF8(s.font, l.c_str(), &w, &h) == 0) fits = w <= s.width;
        }
        if (fits) break;
    }
    // Texts that shrink are the game's own labels, a few hundred at most; a bound all the same.
    if (fitted_.size() > 1024) fitted_.clear();
    fitted_[key] = s.size;
    return s;
}

const std::vector<std::string>& SdlPainter::lines(const DrawCommand& c, const Setting& s) {
    auto key = std::make_tuple(c.text, s.face, s.size, s.width);
    if (auto it = broken_.find(key); it != broken_.end()) return it->second;
    auto measure = [f = s.font](std::string_view run) {
        int w = 0, h = 0;
        if (run.empty()) return 0;
        TTF_SizeUTF8(f, std::string(run).c_str(), &w, &h);
        return w;
    };
    // A window zooming in gives its texts a new width every frame; most break as before.
    if (broken_.size() > 1024) broken_.clear();
    return broken_[std::move(key)] = breakLines(c.text, s.width, measure, lineBreakRulesFor(writingSystemOf(c.text)));
}

SdlPainter::TextBlock SdlPainter::layout(const DrawCommand& c) {
    TextBlock out;
    const Setting s = settingOf(c);
    if (!s.font) return out;
    out.lines = lines(c, s);
    int widest = 0;
    for (auto& l : out.lines) {
        int w = 0, h = 0;
        if (!l.empty()) TTF_SizeUTF8(s.font, l.c_str(), &w, &h);
        widest = std::max(widest, w);
    }
    const int n = static_cast<int>(out.lines.size());
    out.width = static_cast<float>(widest) / scale_;
    out.height = static_cast<float>((n - 1) * TTF_FontLineSkip(s.font) + TTF_FontHeight(s.font)) / scale_;
    return out;
}

// One texture for the whole block: each line set on its own, aligned within the widest. The
// lines are set opaque; a text's opacity is applied when it is drawn.
SDL_Texture* SdlPainter::renderText(const std::vector<std::string>& text, const Setting& s, Color colour, int align) {
    SDL_Color col = toSdl(colour);
    col.a = SDL_ALPHA_OPAQUE;
    std::vector<SDL_Surface*> set;
    int widest = 1;
    for (auto& l : text) {
        SDL_Surface* line = l.empty() ? nullptr : TTF_RenderUTF8_Blended(s.font, l.c_str(), col);
        if (line) widest = std::max(widest, line->w);
        set.push_back(line);
    }
    const int skip = TTF_FontLineSkip(s.font), height = TTF_FontHeight(s.font);
    const int rows = std::max(1, static_cast<int>(set.size() - 1) * skip + height);
    // A single line as the face set it is the block already, unless a glyph reached beyond the
    // line's height, which the block cuts off.
    const bool oneLine =
        set.size() == 1 && set[0] && set[0]->h == rows && set[0]->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_Surface* block = oneLine ? std::exchange(set[0], nullptr)
                                 : SDL_CreateRGBSurfaceWithFormat(0, widest, rows, 32, SDL_PIXELFORMAT_ARGB8888);
    if (block && !oneLine) {
        // The faces draw every pixel in the text's colour and vary only its coverage, so the
        // lines combine by keeping the larger coverage where a descender meets the next line.
        const Uint32 rgb = (Uint32(col.r) << 16) | (Uint32(col.g) << 8) | col.b;
        auto* dst = static_cast<Uint32*>(block->pixels);
        const int dstPitch = block->pitch / 4;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < widest; ++x) dst[y * dstPitch + x] = rgb;
        for (std::size_t i = 0; i < set.size(); ++i) {
            SDL_Surface* line = set[i] ? SDL_ConvertSurfaceFormat(set[i], SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
            if (!line) continue;
            const int left = align == 0 ? 0 : align == 2 ? widest - line->w : (widest - line->w) / 2;
            const int top = static_cast<int>(i) * skip;
            const auto* src = static_cast<const Uint32*>(line->pixels);
            for (int y = 0; y < line->h && top + y < rows; ++y)
                for (int x = 0; x < line->w; ++x) {
                    const Uint32 a = src[y * (line->pitch / 4) + x] >> 24;
                    Uint32& d = dst[(top + y) * dstPitch + left + x];
                    if (a > (d >> 24)) d = (a << 24) | rgb;
                }
            SDL_FreeSurface(line);
        }
    }
    for (SDL_Surface* line : set) SDL_FreeSurface(line);
    if (!block) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, block);
    SDL_FreeSurface(block);
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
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
    SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -c.rotation, nullptr,
                      c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

SdlPainter::TextKey SdlPainter::textKey(const DrawCommand& c, const Setting& s) {
    const SDL_Color col = toSdl(c.color);
    const unsigned colour = (unsigned(col.r) << 16) | (unsigned(col.g) << 8) | col.b;
    return {lines(c, s), s.face, s.size, c.align, colour};
}

void SdlPainter::drawText(const DrawCommand& c) {
    const Setting s = settingOf(c);
    if (!s.font) return;
    const TextKey k = textKey(c, s);
    SDL_Texture* tex = nullptr;
    if (SDL_Texture** kept = texts_.find(k)) {
        tex = *kept;
    } else {
        tex = renderText(k.lines, s, c.color, c.align);
        if (!tex) return;
        ++textsSet_;
        texts_.insert(k, tex, pixelBytes(tex));
    }
    SDL_SetTextureAlphaMod(tex, toSdl(c.color).a);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    // Back from pixels to design units: the renderer scales the frame up by the same factor.
    const float w = static_cast<float>(tw) / scale_, h = static_cast<float>(th) / scale_;
    const Rect b = c.quad.bounds();
    SDL_FPoint topLeft = toPixels({b.x, b.y + b.h});
    float x = topLeft.x;
    if (c.align == 1) x += (b.w - w) / 2;
    else if (c.align == 2) x += b.w - w;
    const float y = topLeft.y + (b.h - h) / 2;
    SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

void SdlPainter::paint(const DrawList& list) {
    if (finishGl_) finishGl_();
    [[maybe_unused]] const unsigned long released = textures_.releases();  // read only where pages can be given back
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (auto& c : list.commands()) {
        // What cannot show is neither decoded nor set: the pages beside the one shown, the
        // windows waiting off screen with their titles.
        if (!c.mayShow()) continue;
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
            case DrawCommand::Kind::Sprite: drawQuad(c, texture(c.sprite)); break;
            case DrawCommand::Kind::Text: drawText(c); break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    textures_.endFrame();
    texts_.endFrame();
#ifdef __GLIBC__
    // Pictures are megabytes each and come and go in every size; the allocator would keep
    // the freed pages to itself for good, and the process would only ever grow.
    if (textures_.releases() != released) malloc_trim(0);
#endif
}

}  // namespace engine
