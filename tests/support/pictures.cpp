/*
 * Draws single-colour PNG files with SDL and packs named files into a resource bundle on disk,
 * which is opened again for the caller. Failure shows in the result: an empty string or a null
 * pointer.
 */
#include "support/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include "platform/resource_bundle.h"
#include "platform/resource_bundle_writer.h"

namespace testing_support {

std::string solidPng(const std::filesystem::path& folder, int width, int height, unsigned rgb) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pic) return {};
    // Takes the colour apart byte by byte: 0xFF8000 becomes red 255, green 128, blue 0.
    SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255));
    // The name holds the size but not the colour, so a second picture of the same size replaces
    // the first file; the bytes returned earlier are unaffected.
    const auto file = folder / ("solid-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    const bool saved = IMG_SavePNG(pic, file.string().c_str()) == 0;
    SDL_FreeSurface(pic);
    if (!saved) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::shared_ptr<const engine::ResourceBundle> pictureBundle(const std::filesystem::path& folder,
                                                            const std::map<std::string, std::string>& files) {
    engine::ResourceBundleWriter writer;
    std::string error;
    for (const auto& [name, bytes] : files)
        if (!writer.add(name, engine::AssetKind::Picture, bytes, &error)) return nullptr;
    if (!writer.write(folder / "myresources", &error)) return nullptr;
    auto bundle = engine::ResourceBundle::open(folder / "myresources");
    if (!bundle) return nullptr;
    return std::make_shared<const engine::ResourceBundle>(*bundle);
}

}  // namespace testing_support
