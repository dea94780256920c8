/*
 * Paints a draw list into a 640 by 1136 surface in memory and writes that surface as a PNG. The
 * surface is the renderer's target, so it is freed after the renderer, whether or not saving
 * worked.
 */
#include "platform/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/draw_list.h"
#include "platform/sdl_painter.h"

namespace engine {

bool renderToPng(const DrawList& list, const std::shared_ptr<const ResourceBundle>& bundle,
                 const std::filesystem::path& file, std::string& error) {
    if (!initSdlMedia(error)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 1136, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("no memory for the picture: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    bool ok = r != nullptr;
    if (ok) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        {
            // The inner block ends the painter before the renderer it draws with is destroyed.
            SdlPainter painter(r, bundle);
            painter.paint(list);
        }
        // Carries out drawing that SDL may still have queued, so the surface holds the picture
        // before it is saved.
        SDL_RenderPresent(r);
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
        if (!ok) error = "cannot write " + file.string() + ": " + IMG_GetError();
        SDL_DestroyRenderer(r);
    } else {
        error = std::string("no software renderer: ") + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
