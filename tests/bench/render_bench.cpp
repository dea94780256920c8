// One windowed frame of the game scene's busiest page, painted by the engine's painter into
// a software-rendered surface, next to a bare SDL loop that copies the same pictures from
// the bundle to the same places. The ratio of the two is the painter's overhead.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench_app.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/resource_bundle.h"
#include "platform/sdl_painter.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"

namespace {

// The game scene on its busiest page (the most draw commands), and that page's draw list.
struct BusyScreen {
    // Declared before app because the game is started in this folder; members are destroyed in
    // reverse order, so the folder would outlast the game.
    bench::ScratchFolder folder;
    std::unique_ptr<GameApp> app;
    engine::DrawList list;
    int page = 0;
};

// The static pointer is filled on the first call, and later calls return the same screen. The
// lambda visits the pages in turn, counts the draw commands of each, then goes back to the page
// with the most and keeps its list.
BusyScreen& busyScreen() {
    static BusyScreen* screen = [] {
        auto* s = new BusyScreen;
        s->app = bench::gameSceneReady(s->folder.path());
        engine::GameObject* holder = s->app->world().findPath("Screen");
        auto* snap = holder ? holder->getComponent<engine::ScrollSnap>() : nullptr;
        // Without a ScrollSnap the scene counts as one page and is measured as it stands.
        int pages = snap ? snap->PageCount() : 1;
        size_t most = 0;
        for (int p = 0; p < pages; ++p) {
            if (snap) snap->GoToScreen(p);
            // The frames run before the list is built, so that the count is not taken at the very
            // instant of the page change.
            bench::runFrames(*s->app, 60);
            engine::DrawList l;
            s->app->world().buildDrawList(l);
            // Strictly greater, so the earlier of two equal pages wins: counts of 40, 55 and 55
            // choose page 1.
            if (l.commands().size() > most) {
                most = l.commands().size();
                s->page = p;
            }
        }
        // The loop leaves the scene on its last page, so the chosen one has to be brought back
        // before its list is built.
        if (snap) snap->GoToScreen(s->page);
        bench::runFrames(*s->app, 60);
        s->app->world().buildDrawList(s->list);
        return s;
    }();
    return *screen;
}

// The drawing target shared by the painter and the bare loop: pixels in memory, with no window. A
// constructor has no result to return, so a failed set-up prints its reason and ends the process.
struct Surface {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Surface() {
        std::string error;
        if (!engine::initSdlMedia(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        // kHalfW and kHalfH are half of this width and height; pixelRect is only right while they
        // agree.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
            std::exit(1);
        }
    }
    ~Surface() {
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void clear() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
};

// Whatever is neither a sprite nor a fill is counted as a text.
void countCommands(benchmark::State& state, const engine::DrawList& list) {
    double sprites = 0, fills = 0, texts = 0;
    for (auto& c : list.commands()) {
        if (c.kind == engine::DrawCommand::Kind::Sprite) ++sprites;
        else if (c.kind == engine::DrawCommand::Kind::Fill) ++fills;
        else ++texts;
    }
    state.counters["sprites"] = sprites;
    state.counters["fills"] = fills;
    state.counters["texts"] = texts;
}

// The bare program: the same pictures loaded with SDL_image, the same rectangles, plain
// copies. Texts are rendered once up front and copied like pictures.
constexpr float kHalfW = 320, kHalfH = 568;

// Turns coordinates with the origin in the centre and y upwards into SDL's, with the origin at the
// top left and y downwards. Bounds of x -320, y 468, w 100, h 100 give left 0 and top 568 - (468 +
// 100) = 0. Only the bounds are kept, so a turned quad becomes an upright box.
SDL_Rect pixelRect(const engine::DrawCommand& c) {
    engine::Rect b = c.quad.bounds();
    return {static_cast<int>(std::lround(b.x + kHalfW)), static_cast<int>(std::lround(kHalfH - (b.y + b.h))),
            static_cast<int>(std::lround(b.w)), static_cast<int>(std::lround(b.h))};
}

// The constructor does the loading, decoding and text rendering and leaves a flat list of
// operations in draw-list order, so overlapping pictures cover each other as listed and draw() has
// only colours to set and rectangles to copy. The textures belong to the renderer, so this object
// must be destroyed before it.
class BareLoop {
public:
    BareLoop(SDL_Renderer* renderer, const BusyScreen& screen) : renderer_(renderer) {
        const auto& bundle = *screen.app->resources();
        std::map<std::string, SDL_Texture*> loaded;
        auto fontBytes = bundle.bytes("font");
        for (auto& c : screen.list.commands()) {
            // Clamped before scaling, since a value outside 0 to 1 would not fit a byte: 0.5
            // becomes 128 and 1.2 becomes 255.
            auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
            SDL_Rect dst = pixelRect(c);
            if (c.kind == engine::DrawCommand::Kind::Sprite) {
                auto it = loaded.find(c.sprite);
                if (it == loaded.end()) {
                    SDL_Texture* tex = nullptr;
                    if (auto bytes = bundle.bytes(c.sprite))
                        tex = IMG_LoadTexture_RW(renderer,
                                                 SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
                    if (tex) {
                        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                        // Several operations may share one texture, but it is listed here once, so
                        // the destructor frees it once.
                        owned_.push_back(tex);
                    }
                    // A failed load is stored as null too, so the same picture is not tried again
                    // for each command that names it.
                    it = loaded.emplace(c.sprite, tex).first;
                }
                // With no texture the operation carries the placeholder colour, and draw() fills
                // the rectangle with it.
                const engine::Color& col = it->second ? c.color : c.placeholder;
                ops_.push_back({it->second, dst, {ch(col.r), ch(col.g), ch(col.b), ch(col.a)}});
            } else if (c.kind == engine::DrawCommand::Kind::Fill) {
                ops_.push_back({nullptr, dst, {ch(c.color.r), ch(c.color.g), ch(c.color.b), ch(c.color.a)}});
            } else if (fontBytes && !c.text.empty()) {
                int size = std::max(6, static_cast<int>(std::lround(c.fontSize)));
                // One font is opened per rounded size, at least 6, and reused by later texts of
                // that size. SDL_RWFromConstMem does not copy, so fontBytes must last while glyphs
                // are read; that is why the texts are rendered inside this constructor.
                TTF_Font*& f = fonts_[size];
                if (!f)
                    f = TTF_OpenFontRW(SDL_RWFromConstMem(fontBytes->data(), static_cast<int>(fontBytes->size())), 1,
                                       size);
                SDL_Color col{ch(c.color.r), ch(c.color.g), ch(c.color.b), ch(c.color.a)};
                SDL_Surface* text =
                    f ? TTF_RenderUTF8_Blended_Wrapped(f, c.text.c_str(), col, std::max(1, dst.w)) : nullptr;
                if (!text) continue;
                SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, text);
                // The text keeps its rendered size from the top left of its box, as stretching it
                // to the box would distort it.
                SDL_Rect at{dst.x, dst.y, text->w, text->h};
                SDL_FreeSurface(text);
                if (!tex) continue;
                owned_.push_back(tex);
                // The colour is already in the rendered pixels, and white modulation leaves them
                // unchanged.
                ops_.push_back({tex, at, {255, 255, 255, 255}});
            }
        }
    }
    ~BareLoop() {
        for (auto* t : owned_) SDL_DestroyTexture(t);
        for (auto& [size, f] : fonts_)
            if (f) TTF_CloseFont(f);
    }
    // A copy would destroy the same textures and fonts a second time.
    BareLoop(const BareLoop&) = delete;
    BareLoop& operator=(const BareLoop&) = delete;

    void draw() {
        // This mode governs the filled rectangles; textures carry a blend mode of their own.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (auto& op : ops_) {
            if (op.tex) {
                // Modulation stays on the texture, so it is set for each copy: the next user of a
                // shared picture may have another tint.
                SDL_SetTextureColorMod(op.tex, op.fill.r, op.fill.g, op.fill.b);
                SDL_SetTextureAlphaMod(op.tex, op.fill.a);
                SDL_RenderCopy(renderer_, op.tex, nullptr, &op.dst);
            } else {
                SDL_SetRenderDrawColor(renderer_, op.fill.r, op.fill.g, op.fill.b, op.fill.a);
                SDL_RenderFillRect(renderer_, &op.dst);
            }
        }
    }

private:
    struct Op {
        SDL_Texture* tex;
        SDL_Rect dst;
        SDL_Color fill;
    };
    SDL_Renderer* renderer_;
    std::vector<Op> ops_;
    std::vector<SDL_Texture*> owned_;
    std::map<int, TTF_Font*> fonts_;
};

// Sorts its own copy, so the caller's samples keep their order. 1, 2, 9 gives 2; 1, 2, 4, 9 gives
// 3; no samples give 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Each iteration paints one frame with the painter and one with the bare loop, so that both
// meet the machine in the same state; frames of 20 ms on the CPU otherwise drift apart by
// more than the difference being measured. The figures are medians over the pairs.
void BM_PainterAgainstBareSdl(benchmark::State& state) {
    BusyScreen& screen = busyScreen();
    Surface s;
    engine::SdlPainter painter(s.renderer, screen.app->resources());
    painter.paint(screen.list);  // pictures and texts decoded once, as a running game has them
    // Declared after the surface, so its textures are destroyed while the renderer still exists.
    BareLoop bare(s.renderer, screen);
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    std::vector<double> painted, copied, ratios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.clear();
        painter.paint(screen.list);
        // SDL may queue draw calls until the frame is presented, so presenting belongs inside the
        // timed span of both halves.
        SDL_RenderPresent(s.renderer);
        const auto t1 = Clock::now();
        s.clear();
        bare.draw();
        SDL_RenderPresent(s.renderer);
        const auto t2 = Clock::now();
        painted.push_back(micros(t1 - t0));
        copied.push_back(micros(t2 - t1));
        // Taken pair by pair: 21,000 against 20,000 microseconds gives 1.05. The median of these
        // need not equal painter_us divided by bare_us.
        ratios.push_back(painted.back() / copied.back());
    }
    state.counters["painter_us"] = median(painted);
    state.counters["bare_us"] = median(copied);
    state.counters["ratio"] = median(ratios);
    state.counters["pairs"] = static_cast<double>(ratios.size());
    countCommands(state, screen.list);
    state.counters["page"] = screen.page;
}
// The time the library reports for an iteration covers both halves of the pair; the counters tell
// them apart.
BENCHMARK(BM_PainterAgainstBareSdl)->Unit(benchmark::kMicrosecond)->MinTime(4);

}  // namespace
