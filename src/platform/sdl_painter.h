// Replays a frame's draw list onto an SDL renderer: pictures from the resource bundle,
// texts with the game's faces (a proportional Latin face, regular and bold, and a face for
// Japanese), in the 640 x 1136 design space. Texts are set at the size they take on the
// output, so they stay sharp in a large window and on a high-density display. Decoded pictures and rendered
// texts are kept while they are drawn, within a memory budget; a picture that lies wholly
// off screen or outside its mask is neither drawn nor decoded.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/frame_lru.h"
#include "platform/math.h"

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

    // Paints one frame; pictures and texts not drawn for a while are let go afterwards.
    void paint(const DrawList& list);
    // Pictures that could not be found or decoded, for the content checks.
    const std::map<std::string, bool>& missingSprites() const { return missing_; }
    // Output pixels per design unit (1 offscreen; the window's scale on a display).
    void setPixelScale(float scale);
    float pixelScale() const { return scale_; }

    // How a text command is set: its lines, and the size of the block they make, in design
    // units. Empty when no face could be opened.
    struct TextBlock {
        std::vector<std::string> lines;
        float width = 0, height = 0;
    };
    TextBlock layout(const DrawCommand& text);

    // Names the pictures and texts that frames to come may draw (the pages a slide brings, the
    // windows a tap may open), most wanted first, in place of those named before. They are made
    // ahead by `prepareNext`.
    void expect(std::vector<DrawCommand> commands);
    // Decodes the next expected picture, or sets the next expected text, that is not kept yet,
    // if the budget has room to spare for it: what frames drew is never let go for it, and it is
    // the first to go when a drawn one needs the room. Answers false once nothing is left to
    // make (each is tried once).
    bool prepareNext();
    // How many pictures have been decoded, and texts set, so far.
    unsigned long decodes() const { return decodes_; }
    unsigned long textsSet() const { return textsSet_; }

    // What the kept pictures and texts hold, in bytes of pixels.
    std::size_t pictureBytes() const { return textures_.bytes(); }
    std::size_t textBytes() const { return texts_.bytes(); }

    // A room screen with its item box is some 11 MB of pixels, the busiest page and an open
    // window a few more; what one frame draws is kept whatever it costs, so the budget only
    // decides how much of the screens left behind, and of those made ahead, stays decoded.
    // The desktop keeps the process small; a phone's GPU holds the textures, with room for the
    // two pages beside the one shown and its windows. Half a minute unseen and a picture goes
    // anyway.
#ifdef __EMSCRIPTEN__
    static constexpr FrameLruLimits kPictureLimits{64u << 20, 1800};
#else
    static constexpr FrameLruLimits kPictureLimits{16u << 20, 1800};
#endif
    static constexpr FrameLruLimits kTextLimits{2u << 20, 600};

private:
    SDL_Texture* texture(const std::string& sprite);
    // Decodes a picture into a texture; none (and a log entry, once) when it cannot be.
    SDL_Texture* decode(const std::string& sprite, std::string_view bytes);
    enum class Face { Latin, LatinBold, Japanese, JapaneseBold };
    TTF_Font* font(Face face, int size);
    // The face and pixel size a text is set in, and its width limit in pixels.
    struct Setting {
        TTF_Font* font = nullptr;
        Face face = Face::Latin;
        int size = 0, width = 0;
    };
    Setting settingOf(const DrawCommand& c);
    // The lines a text breaks into at its setting, kept for the frames after.
    const std::vector<std::string>& lines(const DrawCommand& c, const Setting& s);
    // Makes the next expected picture or text ahead; false when it is kept or cannot be made.
    bool preparePicture(const std::string& sprite);
    bool prepareText(const DrawCommand& c);
    SDL_Texture* renderText(const std::vector<std::string>& text, const Setting& s, Color colour, int align);
    void drawQuad(const DrawCommand& c, SDL_Texture* tex);
    void drawText(const DrawCommand& c);

    SDL_Renderer* renderer_;
    void (*finishGl_)() = nullptr;  // set where frames must be paced by hand
    std::shared_ptr<const ResourceBundle> bundle_;
    FrameLru<std::string, SDL_Texture*> textures_;
    std::map<std::string, bool> missing_;
    std::vector<DrawCommand> expected_;
    std::size_t nextExpected_ = 0;
    unsigned long decodes_ = 0, textsSet_ = 0;
    float scale_ = 1;
    std::map<std::pair<Face, int>, TTF_Font*> fonts_;
    // The pixel size a text that shrinks to fit was found to fit at, by text, face, size and box.
    std::map<std::tuple<std::string, Face, int, int, int>, int> fitted_;
    std::map<std::tuple<std::string, Face, int, int>, std::vector<std::string>> broken_;
    // A set text is the same picture at any width its box has while it breaks the same way.
    struct TextKey {
        std::vector<std::string> lines;
        Face face;
        int size, align;
        unsigned color;
        bool operator<(const TextKey& o) const {
            return std::tie(lines, face, size, align, color) < std::tie(o.lines, o.face, o.size, o.align, o.color);
        }
    };
    FrameLru<TextKey, SDL_Texture*> texts_;
    // The key a text is kept by at its setting: the opacity is applied when drawing, so a fading
    // text is set only once.
    TextKey textKey(const DrawCommand& c, const Setting& s);
};

// Starts SDL_image and SDL_ttf once per process.
bool initSdlMedia(std::string& error);

}  // namespace engine
