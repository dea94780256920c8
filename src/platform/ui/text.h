// A line or block of text drawn with the game's faces, broken into lines to the object's
// width. A named style, when set, gives the text its size, weight, colour and plate.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Text : public Component {
public:
    std::string text;
    float fontSize = 28;
    Color color = Color::black();
    int align = 1;  // 0 left, 1 centre, 2 right
    bool bold = false;
    std::string style;  // a name of findTextStyle; its looks win over the fields above
    bool raycastTarget = false;

    void draw(DrawList& out) const override;
    bool hitAt(const HitPoint& p) const override { return raycastTarget && p.rect.contains(p.local); }
};

}  // namespace engine
