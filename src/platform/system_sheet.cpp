#include "platform/system_sheet.h"

#include <functional>

#include "platform/ad_art.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace engine {

namespace {

const Color kInk{0.1f, 0.12f, 0.16f, 1};
const Color kPaper{0.98f, 0.98f, 0.97f, 1};
const Color kChoice{0.9f, 0.93f, 0.97f, 1};
constexpr float kPanelWidth = 640, kPanelHeight = 460;
// The panel's centre: its lower edge on the screen's lower edge.
constexpr float kPanelY = -568 + kPanelHeight / 2;

Text* textIn(GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& words, float fontSize) {
    auto* t = placeAdPart(parent, name, centre, size)->addComponent<Text>();
    t->text = words;
    t->fontSize = fontSize;
    t->color = kInk;
    return t;
}

}  // namespace

SystemSheet* SystemSheet::serve(World& world, SystemServices& system) {
    GameObject* root = world.findRoot("SystemSheet");
    auto* sheet = root ? root->getComponent<SystemSheet>() : nullptr;
    if (!sheet) sheet = create(world);
    Ref<SystemSheet> ref = sheet->refAs<SystemSheet>();
    system.setSheetPresenter([ref](SheetRequest request) {
        if (SystemSheet* s = ref.get()) s->present(std::move(request));
    });
    return sheet;
}

SystemSheet* SystemSheet::create(World& world) {
    GameObject* root = world.createObject("SystemSheet");
    root->stretchToFill();
    root->setActive(false);
    world.dontDestroyOnLoad(root);
    auto* sheet = root->addComponent<SystemSheet>();
    // The dimmed game takes the taps that miss the panel, as a phone's sheet does.
    auto* dim = world.createObject("SheetDim", root);
    dim->stretchToFill();
    dim->addComponent<Image>()->color = {0, 0, 0, 0.55f};
    return sheet;
}

// The panel is built anew for every request, its buttons named as the request names them.
void SystemSheet::present(SheetRequest request) {
    if (GameObject* old = panel_.get()) world().destroy(old);
    request_ = std::move(request);
    showing_ = true;
    GameObject* panel = placeAdPart(gameObject(), "SheetPanel", {0, kPanelY}, {kPanelWidth, kPanelHeight});
    panel->addComponent<Image>()->color = kPaper;
    panel_ = panel->ref();
    const bool pictured = !request_.picture.empty();
    textIn(panel, "SheetTitle", {0, 175}, {580, 60}, request_.title, 34);
    textIn(panel, "SheetBody", {pictured ? 70.0f : 0.0f, 85}, {pictured ? 440.0f : 580.0f, 110}, request_.body, 26);
    if (pictured) {
        auto* picture = placeAdPart(panel, "SheetPicture", {-220, 85}, {110, 110})->addComponent<Image>();
        picture->sprite = request_.picture;
        picture->raycastTarget = false;
    }
    const size_t n = request_.choices.size();
    // Up to five choices share the upper row (the rating stars); the last goes below alone.
    const size_t row = n > 2 ? n - 1 : n;
    for (size_t i = 0; i < n; ++i) {
        const bool below = i >= row;
        const float width = below ? 300 : (580.0f - 10.0f * static_cast<float>(row - 1)) / static_cast<float>(row);
        const float x = below ? 0 : -290 + width / 2 + static_cast<float>(i) * (width + 10);
        GameObject* b =
            placeAdPart(panel, request_.choices[i].name.c_str(), {x, below ? -160.0f : -50.0f}, {width, 90});
        b->addComponent<Image>()->color = kChoice;
        Ref<SystemSheet> self = refAs<SystemSheet>();
        b->addComponent<Button>()->addListener([self, i] {
            if (SystemSheet* s = self.get()) s->choose(i);
        });
        textIn(b, "Caption", {0, 0}, {width, 90}, request_.choices[i].label, 30);
    }
    gameObject()->setActive(true);
}

void SystemSheet::choose(size_t index) {
    if (!showing_ || index >= request_.choices.size()) return;
    auto chosen = std::move(request_.choices[index].chosen);
    showing_ = false;
    request_ = {};
    gameObject()->setActive(false);
    if (chosen) chosen();
}

void SystemSheet::Update() {
    // Over the game's own views and the ads, whatever either creates later.
    gameObject()->setAsLastSibling();
}

// The faders draw their veils after the scene; the sheet draws itself once more on top.
void SystemSheet::OnGUI(DrawList& out) {
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o.activeInHierarchy() || o.isDestroyed()) return;
        for (auto& c : o.components())
            if (!c->isDestroyed() && c->enabled()) c->draw(out);
        for (auto& k : o.children()) walk(*k);
    };
    walk(*gameObject());
}

namespace {
const ClassRegistration<SystemSheet> reg("SystemSheet", "Component");
}

}  // namespace engine
