#include "platform/ad_stage.h"

#include "platform/ad_art.h"
#include "platform/ad_card.h"
#include "platform/ad_network.h"
#include "platform/ad_slot.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"

namespace engine {

AdStage* AdStage::create(World& world, std::weak_ptr<AdNetwork> network) {
    GameObject* root = world.createObject("__AdNetwork");
    world.dontDestroyOnLoad(root);
    auto* stage = root->addComponent<AdStage>();
    stage->network_ = std::move(network);
    stage->card_ = AdCard::create(world)->refAs<AdCard>();
    stage->strip();
    return stage;
}

AdCard& AdStage::card() {
    if (!card_) card_ = AdCard::create(world())->refAs<AdCard>();
    return *card_;
}

GameObject* AdStage::strip() {
    if (GameObject* s = strip_.get()) return s;
    GameObject* s = world().createObject("AdBanners");
    s->stretchToFill();
    world().dontDestroyOnLoad(s);
    strip_ = s->ref();
    return s;
}

void AdStage::syncBanner(const std::shared_ptr<AdSlot>& slot) {
    if (!slot->attached()) return removeBanner(slot->id);
    const bool visible = slot->shown && slot->loaded;
    auto known = views_.find(slot->id);
    GameObject* view = known == views_.end() ? nullptr : known->second.get();
    if (!view) {
        if (!visible) return;
        view = buildBannerFace(strip(), slot->size);
        view->addComponent<Button>()->addListener([network = network_, slot] {
            if (auto n = network.lock()) n->bannerTapped(slot);
        });
        views_[slot->id] = view->ref();
    }
    view->setActive(visible);
}

void AdStage::removeBanner(std::uint64_t id) {
    auto it = views_.find(id);
    if (it == views_.end()) return;
    if (GameObject* view = it->second.get()) world().destroy(view);
    views_.erase(it);
}

void AdStage::Update() {
    // The results handed on reach the game as posted work, which draws again by itself.
    if (auto n = network_.lock()) n->tick(world().realTime());
    // Real ads sit above the game's own views, whatever the game creates later.
    if (GameObject* s = strip_.get()) keepInFront(*s);
    if (card_) keepInFront(*card_->gameObject());
}

void AdStage::keepInFront(GameObject& o) {
    const auto& siblings = o.parent() ? o.parent()->children() : world().roots();
    if (!siblings.empty() && siblings.back().get() == &o) return;
    o.setAsLastSibling();
    world().drawingChanged();
}

namespace {
const ClassRegistration<AdStage> reg("AdStage", "Component");
}

}  // namespace engine
