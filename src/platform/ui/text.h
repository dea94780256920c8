// A line or block of text drawn with the game's font, wrapped to the object's width.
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
    bool raycastTarget = false;

    void draw(DrawList& out) const override;
    bool raycastHit(Vec2 worldPoint) const override;
};

}  // namespace engine
