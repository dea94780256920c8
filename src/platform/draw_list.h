// What a frame shows, in design units: pictures, filled quads and texts in drawing order,
// with optional clipping. Backends (the SDL renderer, the offscreen screenshot) replay it.
#pragma once
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

class GameObject;

struct DrawQuad {
    Vec2 corners[4];  // world space: bottom-left, bottom-right, top-right, top-left
    Rect bounds() const;
    friend bool operator==(const DrawQuad&, const DrawQuad&) = default;
};

struct DrawCommand {
    enum class Kind { Sprite, Fill, Text } kind = Kind::Fill;
    DrawQuad quad;
    Color color;
    Color placeholder;   // Sprite: drawn instead while the picture is missing
    std::string sprite;  // Sprite: the picture's address
    std::string text;    // Text
    float fontSize = 24;
    int align = 0;          // Text: 0 left, 1 centre, 2 right
    bool bold = false;      // Text: the bold face
    float minFontSize = 0;  // Text: made smaller, down to this, until it fits its box; 0 never
    bool flipX = false;
    bool preserveAspect = false;  // Sprite: fitted inside the quad, centred, in its own proportions
    float rotation = 0;           // degrees, about the quad's centre
    bool clipped = false;
    Rect clip;  // world space
    friend bool operator==(const DrawCommand&, const DrawCommand&) = default;

    // Where it may put pixels, in world space: its quad; for a text, its box widened by as far
    // as its lines could run out of it (a glyph wider than the box, more lines than it holds).
    Rect reach() const;
    // Whether any of it can show: something of its reach on the screen and inside its mask.
    bool mayShow() const;
};

class DrawList {
public:
    void clear();
    void add(DrawCommand c);
    // A full-screen quad in front of everything drawn so far.
    void fillScreen(Color c);
    const std::vector<DrawCommand>& commands() const { return commands_; }
    // Whether two frames would look the same: nothing to draw again when they do. What lies
    // wholly off the screen (the screens beside the one shown, say) does not count.
    bool sameFrameAs(const DrawList& other) const;
    // Masks: descendants of an object with a clipping component draw inside its rectangle.
    void pushClipOf(const GameObject& o);
    void popClipOf(const GameObject& o);

    static DrawQuad quadOf(const GameObject& o);

private:
    std::vector<DrawCommand> commands_;
    struct Clip {
        const GameObject* owner;
        Rect rect;
    };
    std::vector<Clip> clips_;
};

}  // namespace engine
