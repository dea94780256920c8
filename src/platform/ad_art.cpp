/*
 * Draws the studio's own ad out of plain rectangles and texts, once for the full-screen card and
 * once for each of the two banner sizes. Both builders place their parts through placeAdPart, as
 * offsets from the parent's centre, and share the same lighthouse at different scales. Nothing
 * here keeps state or reacts to taps: the caller gets back the one object it has to drive later,
 * the countdown text or the banner's view.
 */
#include "platform/ad_art.h"

#include "platform/game_object.h"
#include "platform/text_table.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace engine {

namespace {

const Color kSea{0.06f, 0.27f, 0.42f, 1};
const Color kSand{0.98f, 0.86f, 0.55f, 1};
const Color kSky{0.62f, 0.84f, 0.96f, 1};
const Color kLampRed{0.84f, 0.2f, 0.18f, 1};
const Color kLight{1, 0.93f, 0.4f, 1};
const Color kRock{0.33f, 0.33f, 0.36f, 1};
const Color kInk{0.1f, 0.12f, 0.16f, 1};

// Shapes are never tap targets, so a tap on the picture is left to the image behind it, the card's
// panel or the banner's background.
Image* shape(GameObject* parent, const char* name, Vec2 centre, Vec2 size, Color c) {
    auto* img = placeAdPart(parent, name, centre, size)->addComponent<Image>();
    img->color = c;
    img->raycastTarget = false;
    return img;
}

// What the ad says, in English; the player reads it in the chosen language.
const CodeText kAdLabel("AD");
const CodeText kAdHeadline("Seaside Studio presents");
const CodeText kAdTitle("Lighthouse Escape");
const CodeText kAdBody(
    "Solve the keeper's riddles before the tide comes in. Coming soon from the makers of this game.");
const CodeText kBannerBody("A new room escape by the sea. Coming soon!");

Text* label(GameObject* parent, const char* name, Vec2 centre, Vec2 size, const char* text, float fontSize, Color c) {
    auto* t = placeAdPart(parent, name, centre, size)->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = c;
    return t;
}

// A striped lighthouse on its rock, its lamp lit; `s` scales the whole picture.
void lighthouse(GameObject* parent, Vec2 at, float s) {
    // The parts stack without gaps in a box of 340 by `s`: at scale 1 the rock covers -170 to
    // -130, the tower up to 90, the lamp up to 140 and the roof up to 170. A changed height
    // therefore means moving the parts above it too. At 0.26 the picture is about 88 high and fits
    // the 100 of the standard banner.
    GameObject* art = placeAdPart(parent, "AdArt", at, {200 * s, 340 * s});
    shape(art, "Rock", {0, -150 * s}, {200 * s, 40 * s}, kRock);
    shape(art, "Tower", {0, -20 * s}, {80 * s, 220 * s}, Color::white());
    shape(art, "Stripe1", {0, -70 * s}, {80 * s, 30 * s}, kLampRed);
    shape(art, "Stripe2", {0, 10 * s}, {80 * s, 30 * s}, kLampRed);
    shape(art, "Lamp", {0, 115 * s}, {60 * s, 50 * s}, kLight);
    shape(art, "Roof", {0, 155 * s}, {100 * s, 30 * s}, kLampRed);
}

}  // namespace

GameObject* placeAdPart(GameObject* parent, const char* name, Vec2 centre, Vec2 size) {
    GameObject* o = parent->world().createObject(name, parent);
    o->rect().anchoredPosition = centre;
    o->rect().sizeDelta = size;
    return o;
}

Text* buildAdCardFace(GameObject* panel) {
    panel->addComponent<Image>()->color = kSea;  // swallows every tap that misses the close button
    label(panel, "AdLabel", {-260, 530}, {100, 44}, kAdLabel.c_str(), 24, kSand);
    label(panel, "AdHeadline", {0, 400}, {560, 50}, kAdHeadline.c_str(), 30, Color::white());
    label(panel, "AdTitle", {0, 320}, {600, 90}, kAdTitle.c_str(), 58, kSand);
    lighthouse(panel, {0, 40}, 1.2f);
    label(panel, "AdBody", {0, -250}, {560, 120}, kAdBody.c_str(), 28, Color::white());
    // Starts empty because the text depends on the request; AdCard::refresh writes it as soon as
    // an ad is presented.
    return label(panel, "AdCountdown", {0, -400}, {560, 60}, "", 32, kLight);
}

GameObject* buildBannerFace(GameObject* strip, BannerSize size) {
    const bool rect = size == BannerSize::MediumRectangle;
    GameObject* view = strip->world().createObject(rect ? "RectangleBanner" : "StandardBanner", strip);
    view->setActive(false);
    RectTransform& r = view->rect();
    // Equal anchors give the view a fixed size instead of stretching it with the strip, and the
    // pivot on its bottom edge makes it grow upwards from there. The parts inside are still placed
    // from the view's centre, so in the standard banner they must stay within 50 above and below
    // it.
    r.anchorMin = r.anchorMax = {0.5f, 0};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, 0};
    r.sizeDelta = rect ? Vec2{600, 500} : Vec2{640, 100};
    view->addComponent<Image>()->color = rect ? kSky : kSand;
    if (rect) {
        label(view, "AdLabel", {-255, 220}, {70, 36}, kAdLabel.c_str(), 22, kInk);
        label(view, "AdTitle", {0, 180}, {560, 70}, kAdTitle.c_str(), 44, kInk);
        lighthouse(view, {0, 10}, 0.75f);
        label(view, "AdBody", {0, -190}, {560, 80}, kBannerBody.c_str(), 26, kInk);
    } else {
        label(view, "AdLabel", {-280, 25}, {60, 34}, kAdLabel.c_str(), 20, kInk);
        lighthouse(view, {-220, 0}, 0.26f);
        label(view, "AdTitle", {50, 15}, {460, 40}, kAdTitle.c_str(), 30, kInk);
        label(view, "AdBody", {50, -22}, {460, 32}, kBannerBody.c_str(), 20, kInk);
    }
    return view;
}

}  // namespace engine
