/*
 * Keeps the ad views on roots of their own that outlive scene changes and lie over the game's
 * objects. The stage holds the network weakly and checks its references to card, strip and banners
 * on each use, so a view that is gone can be built again. Each Update first ticks the network with
 * the world's real time, then puts strip and card back in front if something else has come after
 * them.
 */
#include "platform/ad_stage.h"

#include <algorithm>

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
    // A detached slot loses its view here, so a late sync cannot bring its banner back.
    if (!slot->attached()) return removeBanner(slot->id);
    const bool visible = slot->shown && slot->loaded;
    auto known = views_.find(slot->id);
    GameObject* view = known == views_.end() ? nullptr : known->second.get();
    // No view is built for a banner that isn't visible yet. One already built is merely
    // deactivated, so showing it again reuses the view and its listener.
    if (!view) {
        if (!visible) return;
        view = buildBannerFace(strip(), slot->size);
        // The listener keeps the slot alive but not the network: once the network is gone, a tap
        // does nothing.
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
    // Real ads sit above the game's own views, whatever the game creates later: the banner
    // strip, and the card over it.
    std::vector<GameObject*> front;
    if (GameObject* s = strip_.get()) front.push_back(s);
    if (card_) front.push_back(card_->gameObject());
    if (inFront(front)) return;
    // Strip first, card second: the last one moved ends up on top.
    for (GameObject* o : front) o->setAsLastSibling();
    world().drawingChanged();
}

double AdStage::updateDueIn() const {
    auto n = network_.lock();
    // An overdue tick gives 0 rather than a negative wait.
    return n ? std::max(0.0, n->nextTickDue() - world().realTime()) : kNeverDue;
}

// Whether each object comes after all its siblings but those that follow it in `front`.
bool AdStage::inFront(const std::vector<GameObject*>& front) const {
    // Siblings strip, game, card fail, because game follows the strip and isn't in `front`. Card,
    // strip fails too: the search begins after the card's own entry.
    for (auto o = front.begin(); o != front.end(); ++o) {
        const auto& siblings = (*o)->parent() ? (*o)->parent()->children() : world().roots();
        auto at = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == *o; });
        if (at == siblings.end()) return false;
        for (++at; at != siblings.end(); ++at)
            if (std::find(o + 1, front.end(), at->get()) == front.end()) return false;
    }
    return true;
}

namespace {
const ClassRegistration<AdStage> reg("AdStage", "Component");
}

}  // namespace engine
