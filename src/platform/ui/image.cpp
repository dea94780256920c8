/*
 * Turns an image component into one draw command, taking its place, rotation and mirroring from
 * the game object and its colour from the tint and the state of a button on the same object.
 */
#include "platform/ui/image.h"

#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"

namespace engine {

void Image::draw(DrawList& out) const {
    Color c = color;
    // A button that cannot be pressed shows its picture greyed out.
    if (auto* b = gameObject()->getComponent<Button>(); b && !b->interactable)
        c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a * 0.5f};
    // A fully transparent image adds no command; hitAt does not look at the alpha, so it can still
    // be tapped.
    if (c.a <= 0) return;
    DrawCommand d;
    d.kind = sprite.empty() ? DrawCommand::Kind::Fill : DrawCommand::Kind::Sprite;
    d.quad = DrawList::quadOf(*gameObject());
    d.color = c;
    // The placeholder keeps its own colour but fades with the picture: at an opacity of 0.5 its
    // alpha is halved.
    d.placeholder = {placeholder.r, placeholder.g, placeholder.b, placeholder.a * c.a};
    d.sprite = sprite;
    d.rotation = gameObject()->worldRotation();
    d.flipX = gameObject()->worldScaleX() < 0;
    d.preserveAspect = preserveAspect;
    out.add(std::move(d));
}

namespace {
const ClassRegistration<Image> imageReg("Image", "Component", [](auto& c) {
    c.field("sprite", &Image::sprite);
    c.field("color", &Image::color);
    c.field("placeholder", &Image::placeholder);
    c.field("raycastTarget", &Image::raycastTarget);
    c.field("preserveAspect", &Image::preserveAspect);
});
const ClassRegistration<Mask> maskReg("Mask", "Component");
}  // namespace

}  // namespace engine
