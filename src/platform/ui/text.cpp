#include "platform/ui/text.h"

#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/image.h"

namespace engine {

void Text::draw(DrawList& out) const {
    if (text.empty() || color.a <= 0) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.quad = DrawList::quadOf(*gameObject());
    d.color = color;
    d.text = text;
    d.fontSize = fontSize;
    d.align = align;
    out.add(std::move(d));
}

bool Text::raycastHit(Vec2 p) const { return raycastTarget && rectContains(*gameObject(), p); }

namespace {
const ClassRegistration<Text> reg("Text", "Component", [](auto& c) {
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("color", &Text::color);
    c.field("align", &Text::align);
    c.field("raycastTarget", &Text::raycastTarget);
});
}  // namespace

}  // namespace engine
