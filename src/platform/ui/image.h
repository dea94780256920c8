// A picture (by its address in the resource bundle) or a plain coloured rectangle, tinted
// with a colour that carries the opacity. Pictures are hit targets unless switched off.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();  // tints the picture; its alpha is the opacity
    // What a missing picture shows instead, so a room without its art is still playable.
    Color placeholder{0.85f, 0.85f, 0.85f, 1};
    bool raycastTarget = true;
    // Draws the picture in its own proportions, as large as fits and centred; the object's
    // whole rectangle is still what a tap hits.
    bool preserveAspect = false;

    void setAlpha(float a) { color.a = a; }
    float alpha() const { return color.a; }

    void draw(DrawList& out) const override;
    bool hitAt(const HitPoint& p) const override { return raycastTarget && p.rect.contains(p.local); }
};

// Clips the drawing of the object's descendants to its rectangle.
class Mask : public Component {
public:
    bool clipsChildren() const override { return true; }
};

}  // namespace engine
