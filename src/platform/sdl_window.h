// The desktop window: scales and letterboxes the 640 x 1136 design to any window size, maps
// the mouse to touches, passes focus changes on, and saves a screenshot on F12. F11 and
// Alt+Enter switch fullscreen on and off; the size the player leaves the window at is kept.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/draw_list.h"
#include "platform/window_size.h"

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class World;
class ResourceBundle;
class SdlPainter;

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Where the window keeps its size between runs (before `open`).
    void keepSizeIn(std::filesystem::path file) { sizeFile_ = std::move(file); }
    // Makes the window and its renderer; nothing is drawn until `use` names the pictures.
    // A width or height of 0 asks for the kept size, or else the display's fitted one.
    bool open(int width, int height, const std::string& title, std::string& error);
    void use(std::shared_ptr<const ResourceBundle> bundle);
    // Delivers pending window events to the world; false once the player closed the window.
    bool pump(World& world);
    // Draws the world's current frame when it differs from the one on screen, or when the
    // window asked to be drawn again (exposed, resized); false when nothing was drawn.
    bool present(World& world);
    // Between frames: makes one of the pictures the world may show soon ahead of its frame;
    // false once none is left to make.
    bool prepareAhead(World& world);
    // Sleeps until an event comes in or `seconds` have passed, whichever is first.
    void waitForEvent(double seconds);
    // Writes the current frame as shown (in design resolution) to a PNG file.
    bool screenshot(World& world, const std::filesystem::path& file, std::string& error);
    void setScreenshotFolder(std::filesystem::path folder) { screenshotFolder_ = std::move(folder); }
    bool fullscreen() const;
    WindowSize size() const;
    // Tells the player why the game cannot go on, in a box of the system's own over the window
    // (drawn without any of the game's files), and waits until it is closed.
    void showFailure(const std::string& title, const std::string& message);

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    std::shared_ptr<const ResourceBundle> bundle_;
    std::filesystem::path screenshotFolder_ = ".";
    bool mouseDown_ = false;
    // What is on screen, and what the next frame would show.
    DrawList shown_, next_;
    bool redrawNeeded_ = true;
    unsigned long long expected_ = 0;  // the version of the world's pictures shown soon the painter has
    std::filesystem::path sizeFile_;
    int keptWidth_ = 0, keptHeight_ = 0;  // the last windowed size, written when the window goes

    void toggleFullscreen();
    void keepSize();
};

}  // namespace engine
