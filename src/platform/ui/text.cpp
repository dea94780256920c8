#include "platform/ui/text.h"

#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/text_table.h"
#include "platform/ui/image.h"
#include "platform/ui/text_style.h"
#include "platform/world.h"

namespace engine {

void Text::draw(DrawList& out) const {
    if (text.empty() || color.a <= 0) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.quad = DrawList::quadOf(*gameObject());
    d.color = color;
    d.text = shownText(world().services(), text);
    d.fontSize = fontSize;
    d.align = align;
    d.bold = bold;
    if (const TextStyle* s = style.empty() ? nullptr : findTextStyle(style)) {
        // The component's own alpha still fades a styled text, plate and all.
        if (!s->plate.empty()) {
            DrawCommand plate;
            plate.kind = DrawCommand::Kind::Sprite;
            plate.quad = d.quad;
            if (s->plateSize.x > 0 && s->plateSize.y > 0) {
                const Rect box = d.quad.bounds();
                const Vec2 c = box.center(), half = s->plateSize * 0.5f;
                plate.quad = {{{c.x - half.x, c.y - half.y},
                               {c.x + half.x, c.y - half.y},
                               {c.x + half.x, c.y + half.y},
                               {c.x - half.x, c.y + half.y}}};
            }
            plate.sprite = s->plate;
            plate.color = {1, 1, 1, color.a};
            plate.placeholder = {s->plateColor.r, s->plateColor.g, s->plateColor.b, s->plateColor.a * color.a};
            out.add(std::move(plate));
        }
        d.color = {s->color.r, s->color.g, s->color.b, s->color.a * color.a};
        d.fontSize = s->fontSize;
        d.bold = s->bold;
        d.minFontSize = s->minFontSize;
    }
    out.add(std::move(d));
}

namespace {
const ClassRegistration<Text> reg("Text", "Component", [](auto& c) {
    c.field("text", &Text::text);
    c.field("fontSize", &Text::fontSize);
    c.field("color", &Text::color);
    c.field("align", &Text::align);
    c.field("bold", &Text::bold);
    c.field("style", &Text::style);
    c.field("raycastTarget", &Text::raycastTarget);
});
}  // namespace

}  // namespace engine
