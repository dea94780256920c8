// The look of the stand-in's ads: our studio's next game, drawn from plain shapes and texts.
#pragma once
#include "platform/ad_network.h"
#include "platform/math.h"

namespace engine {

class GameObject;
class Text;

// Places a child of `parent` by its centre and size (anchored at the parent's centre).
GameObject* placeAdPart(GameObject* parent, const char* name, Vec2 centre, Vec2 size);
// Fills the card's panel; returns the countdown text.
Text* buildAdCardFace(GameObject* panel);
// Builds a banner's view, hidden, anchored at the bottom edge of `strip`.
GameObject* buildBannerFace(GameObject* strip, BannerSize size);

}  // namespace engine
