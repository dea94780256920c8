#include "platform/sdl_window.h"

#include <SDL.h>
#include <algorithm>
#include <ctime>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/offscreen.h"
#include "platform/sdl_painter.h"
#include "platform/world.h"

namespace engine {
namespace {
Vec2 toWorld(int x, int y) { return {static_cast<float>(x) - 320.f, 568.f - static_cast<float>(y)}; }
}  // namespace

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
    if (keptWidth_ > 0 && !sizeFile_.empty()) writeWindowSize(sizeFile_, {keptWidth_, keptHeight_});
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::open(int width, int height, const std::string& title, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return false;
    }
    if (!initSdlMedia(error)) return false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // In the browser the frame loop hands the page its turn after every frame; SDL would
    // otherwise also yield inside each present, and a frame would take as long as whatever the
    // page does in between (the sound's mixing, the test's probes) before it could finish.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    // Nothing follows the pointer between presses; its moves would only wake the loop.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 360, 640};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
            Log::write(std::string("display size unknown: ") + SDL_GetError());
        const auto kept = sizeFile_.empty() ? std::nullopt : readWindowSize(sizeFile_, usable.w, usable.h);
        const WindowSize s = kept ? *kept : fittedWindowSize(usable.w, usable.h);
        width = s.width;
        height = s.height;
    }
    // The 2D renderer draws textured quads in order: no depth, stencil or multisampled buffers,
    // each of which a browser would otherwise allocate at the screen's full pixel size.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // Made for GL from the start where the display has GL: the accelerated renderer would
    // otherwise destroy the window and make it again.
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags | SDL_WINDOW_OPENGL);
    if (!window_)
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("nothing can draw into the window: ") + SDL_GetError();
        return false;
    }
    // The design space, letterboxed into whatever size the window has.
    SDL_RenderSetLogicalSize(renderer_, 640, 1136);
    return true;
}

void SdlWindow::use(std::shared_ptr<const ResourceBundle> bundle) {
    bundle_ = std::move(bundle);
    painter_ = std::make_unique<SdlPainter>(renderer_, bundle_);
}

bool SdlWindow::pump(World& world) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    mouseDown_ = true;
                    world.pointerDown(toWorld(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    world.pointerUp(toWorld(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_F11 ||
                                          (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)))
                    toggleFullscreen();
                if (e.key.keysym.sym == SDLK_F12) {
                    char name[64];
                    std::time_t t = std::time(nullptr);
                    std::strftime(name, sizeof name, "escape-villa-%Y%m%d-%H%M%S.png", std::localtime(&t));
                    std::string err;
                    auto file = screenshotFolder_ / name;
                    if (screenshot(world, file, err)) Log::write("screenshot saved to " + file.string());
                    else Log::write("screenshot failed: " + err);
                }
                break;
            case SDL_WINDOWEVENT:
                // The window's contents were lost or scaled: what is shown must be drawn again.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    redrawNeeded_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world.setFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world.setFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) world.setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) world.setPaused(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepSize();
                break;
            case SDL_APP_WILLENTERBACKGROUND: world.setPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: world.setPaused(false); break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET: redrawNeeded_ = true; break;
            default: break;
        }
    }
    return true;
}

bool SdlWindow::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowSize SdlWindow::size() const {
    WindowSize s;
    if (window_) SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

void SdlWindow::showFailure(const std::string& title, const std::string& message) {
    // Where the system has no such box (an offscreen or headless display) the message has
    // been printed already; there is nothing more to show.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), window_) != 0)
        Log::write(std::string("the message cannot be shown: ") + SDL_GetError());
}

void SdlWindow::toggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::write(std::string("fullscreen cannot be switched: ") + SDL_GetError());
}

// Only a window the player sized is kept, never the fullscreen one.
void SdlWindow::keepSize() {
    if (fullscreen() || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
    const WindowSize s = size();
    keptWidth_ = s.width;
    keptHeight_ = s.height;
}

bool SdlWindow::present(World& world) {
    // Texts are set for the pixels the frame really has: the window's scale times the
    // display's density.
    int outW = 0, outH = 0;
    if (painter_ && SDL_GetRendererOutputSize(renderer_, &outW, &outH) == 0 && outW > 0 && outH > 0)
        painter_->setPixelScale(std::min(outW / 640.f, outH / 1136.f));
    // Nothing that is drawn changed: the frame on screen stands without building the next.
    if (!world.takeDrawingChanged() && !redrawNeeded_) return false;
    world.buildDrawList(next_);
    if (!redrawNeeded_ && next_.sameFrameAs(shown_)) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (painter_) painter_->paint(next_);
    SDL_RenderPresent(renderer_);
    std::swap(shown_, next_);
    redrawNeeded_ = false;
    return true;
}

bool SdlWindow::prepareAhead(World& world) {
    if (!painter_) return false;
    if (world.shownSoonVersion() != expected_) {
        expected_ = world.shownSoonVersion();
        painter_->expect(world.drawnSoon());
    }
    return painter_->prepareNext();
}

void SdlWindow::waitForEvent(double seconds) {
    if (seconds <= 0) return;
    // Beyond a day is as good as until the next event (and beyond what an int of milliseconds holds).
    constexpr double longestTimedWait = 24 * 3600;
    if (seconds > longestTimedWait) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0));
}

bool SdlWindow::screenshot(World& world, const std::filesystem::path& file, std::string& error) {
    DrawList list;
    world.buildDrawList(list);
    return renderToPng(list, bundle_, file, error);
}

}  // namespace engine
