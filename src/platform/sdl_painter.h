// Replays a frame's draw list onto an SDL renderer: pictures from the resource bundle,
// texts with the game's font, in the 640 x 1136 design space.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class DrawList;
class ResourceBundle;
struct DrawCommand;

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, std::shared_ptr<const ResourceBundle> bundle);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    void paint(const DrawList& list);
    // Pictures that could not be found or decoded, for the content checks.
    const std::map<std::string, bool>& missingSprites() const { return missing_; }

private:
    SDL_Texture* texture(const std::string& sprite);
    TTF_Font* font(int size);
    void drawQuad(const DrawCommand& c, SDL_Texture* tex);
    void drawText(const DrawCommand& c);

    SDL_Renderer* renderer_;
    std::shared_ptr<const ResourceBundle> bundle_;
    std::map<std::string, SDL_Texture*> textures_;
    std::map<std::string, bool> missing_;
    std::map<int, TTF_Font*> fonts_;
    struct TextKey {
        std::string text;
        int size, width, align;
        unsigned color;
        bool operator<(const TextKey& o) const {
            return std::tie(text, size, width, align, color) < std::tie(o.text, o.size, o.width, o.align, o.color);
        }
    };
    std::map<TextKey, SDL_Texture*> texts_;
};

// Starts SDL_image and SDL_ttf once per process.
bool initSdlMedia(std::string& error);

}  // namespace engine
