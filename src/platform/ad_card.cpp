/*
 * Plays one full-screen ad at a time on a card that is built once, hidden, and reused. present()
 * stores the request and the start time; from then on refresh() works out everything visible from
 * the time elapsed, gives the reward and closes the card when its time is up. Each way an ad can
 * end goes through finish(), which calls the request's onClosed once. updateDueIn() has to name
 * the same moments refresh() acts on, so a new timed change belongs in both.
 */
#include "platform/ad_card.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ad_art.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/text_table.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace engine {
namespace {
const CodeText kClose("Close");
const CodeText kRewardIn("Your reward in {} s");
const CodeText kRewardEarned("Reward earned! Close the ad to go on.");
const CodeText kAdEndsIn("The ad ends in {} s");
const CodeText kThanksForWatching("Thanks for watching!");
}  // namespace

AdCard* AdCard::create(World& world) {
    GameObject* root = world.createObject("AdCard");
    root->stretchToFill();
    root->setActive(false);
    world.dontDestroyOnLoad(root);
    auto* card = root->addComponent<AdCard>();

    GameObject* panel = world.createObject("AdPanel", root);
    panel->stretchToFill();
    card->countdown_ = buildAdCardFace(panel)->refAs<Text>();

    GameObject* close = placeAdPart(root, "AdClose", {220, 500}, {160, 72});
    close->addComponent<Image>()->color = Color::white();
    // The listener holds a bare pointer to the card; the button sits under the card's own root, so
    // the two belong to one object tree.
    close->addComponent<Button>()->addListener([card] { card->close(); });
    auto* caption = placeAdPart(close, "Caption", {0, 0}, {160, 72})->addComponent<Text>();
    caption->text = kClose;
    caption->color = Color::black();
    card->closeButton_ = close->ref();
    return card;
}

// An ad still playing is closed first, so its onClosed runs before its request is overwritten. The
// refresh at the end sets the texts and the close button at once, leaving nothing of the previous
// ad on view.
void AdCard::present(AdCardRequest request) {
    if (showing_) close();
    request_ = std::move(request);
    showing_ = true;
    rewardGiven_ = false;
    startedAt_ = world().realTime();
    gameObject()->setActive(true);
    refresh();
}

void AdCard::close() {
    if (!showing_) return;
    gameObject()->setActive(false);
    finish();
}

// The state is reset and the callback moved out before it is called, so onClosed may present the
// next ad from inside the call without having its request wiped afterwards.
void AdCard::finish() {
    showing_ = false;
    auto done = std::move(request_.onClosed);
    request_ = {};
    if (done) done();
}

void AdCard::Update() {
    if (showing_) refresh();
}

double AdCard::updateDueIn() const {
    if (!showing_) return kNeverDue;
    const double elapsed = world().realTime() - startedAt_;
    const double left = request_.countdownSeconds - elapsed;
    double due = kNeverDue;
    // Moments already past are dropped, so the result is above zero or kNeverDue.
    const auto consider = [&](double at) {
        if (at > elapsed) due = std::min(due, at - elapsed);
    };
    // The countdown shows its seconds rounded up: it changes as `left` comes down to the next
    // whole second, the last time at none left.
    if (left > 0) consider(elapsed + left - (std::ceil(left) - 1));
    consider(request_.closeDelay);
    if (request_.autoCloseSeconds > 0) consider(request_.autoCloseSeconds);
    return due;
}

void AdCard::refresh() {
    // Frame times are sums of 1/60 s and fall a hair short of whole seconds.
    constexpr double clockSlack = 1e-6;
    const double elapsed = world().realTime() - startedAt_;
    const double left = request_.countdownSeconds - elapsed;
    const bool over = left <= clockSlack;
    // Marked as given before the callback runs, so later refreshes cannot earn it again. With a
    // countdown of 5, an elapsed time of 4.9999999 already counts as over.
    if (request_.rewarded && !rewardGiven_ && over) {
        rewardGiven_ = true;
        if (request_.onRewardEarned) request_.onRewardEarned();
    }
    if (GameObject* b = closeButton_.get()) b->setActive(elapsed >= request_.closeDelay);
    if (Text* t = countdown_.get()) {
        const std::string seconds = std::to_string(static_cast<int>(std::ceil(left)));
        if (request_.rewarded) t->text = !over ? kRewardIn.with(seconds) : std::string(kRewardEarned);
        else t->text = !over ? kAdEndsIn.with(seconds) : std::string(kThanksForWatching);
    }
    // Comes last because closing clears the request the lines above read. It also puts the reward
    // ahead of the close when both fall due in the same refresh.
    if (request_.autoCloseSeconds > 0 && elapsed >= request_.autoCloseSeconds) close();
}

void AdCard::OnGUI(DrawList& out) {
    // Draws a parent's components before its children, so the panel lies beneath its texts and
    // button; an inactive object hides its whole branch, as the close button does before its delay
    // is over.
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o.activeInHierarchy() || o.isDestroyed()) return;
        for (auto& c : o.components())
            if (!c->isDestroyed() && c->enabled()) c->draw(out);
        for (auto& k : o.children()) walk(*k);
    };
    walk(*gameObject());
}

// A card taken away while it plays still ends its ad, so the game hears the close.
void AdCard::OnDestroy() {
    if (showing_) finish();
}

namespace {
const ClassRegistration<AdCard> reg("AdCard", "Component");
}

}  // namespace engine
