/*
 * Runs ads from request to result across two threads. Requests arrive on the main loop, where
 * load() and show() decide the outcome from the config and the seeded generator; deliver() then
 * queues the result for the worker thread, which updates the slot and calls the game's listener.
 * Results with a latency wait in pending_ until tick() finds them due. Work on the screen goes the
 * other way, through post_ to the main loop, where the stage shows the card or the banner. The
 * mutex guards only the generator and pending_; the world, the stage and fullScreenShowing_ belong
 * to the main loop.
 */
#include "platform/ad_network.h"

#include <algorithm>

#include "platform/ad_card.h"
#include "platform/ad_slot.h"
#include "platform/ad_stage.h"
#include "platform/world.h"

namespace engine {

std::string adSettingKey(const std::string& base) {
#if defined(__APPLE__)
    return base + "_IOS";
#else
    return base + "_ANDROID";
#endif
}

// ---------------------------------------------------------------- ad objects

AdObject::AdObject(std::shared_ptr<AdNetwork> network, std::shared_ptr<AdSlot> slot)
    : network_(std::move(network)), slot_(std::move(slot)) {}

AdObject::~AdObject() { destroy(); }

void AdObject::setEvents(AdEvents events) { slot_->setEvents(std::move(events)); }
void AdObject::load() {
    if (slot_->attached()) network_->load(slot_);
}
bool AdObject::isLoaded() const { return slot_->loaded; }
// May be called repeatedly: release() detaches the slot, so the destructor does nothing more after
// an explicit destroy.
void AdObject::destroy() {
    if (slot_->attached()) network_->release(slot_);
}

void BannerView::show() {
    if (!slot_->attached()) return;
    slot_->shown = true;
    network_->syncBanner(slot_);
}

void BannerView::hide() {
    if (!slot_->attached()) return;
    slot_->shown = false;
    network_->syncBanner(slot_);
}

void FullScreenAd::show() {
    if (slot_->attached()) network_->show(slot_);
}

// ---------------------------------------------------------------- the network

namespace {
const AdError kNetworkError{2, "Network error: the ad request timed out"};
const AdError kNoFill{3, "No fill: no ad matched the request"};
const AdError kNotReady{4, "The ad is not ready to be shown"};
const AdError kAlreadyShowing{5, "Another full-screen ad is being shown"};
const AdError kShowFailed{6, "The ad could not be shown"};
const AdError kNoScreen{7, "There is no screen to show the ad on"};

// An interstitial can be skipped after a second; waiting out the whole ad is the player's choice.
constexpr double kInterstitialCloseDelay = 1.0;
}  // namespace

AdNetwork::AdNetwork(AdNetworkConfig config, unsigned seed) : config_(config), random_(seed) {}

AdNetwork::~AdNetwork() = default;

// The flag is set before the completion is queued, so the callback already sees isInitialized() as
// true. An empty callback is allowed.
void AdNetwork::initialize(std::function<void()> onComplete) {
    stage();
    initialized_ = true;
    worker_.push([done = std::move(onComplete)] {
        if (done) done();
    });
}

std::shared_ptr<AdSlot> AdNetwork::newSlot(AdFormat format, BannerSize size, const std::string& unitId) {
    stage();
    return std::make_shared<AdSlot>(nextId_++, format, size, unitId);
}

std::unique_ptr<BannerView> AdNetwork::createBanner(const std::string& unitId, BannerSize size) {
    return std::make_unique<BannerView>(shared_from_this(), newSlot(AdFormat::Banner, size, unitId));
}

std::unique_ptr<InterstitialAd> AdNetwork::createInterstitial(const std::string& unitId) {
    return std::make_unique<InterstitialAd>(shared_from_this(),
                                            newSlot(AdFormat::Interstitial, BannerSize::Standard, unitId));
}

std::unique_ptr<RewardedAd> AdNetwork::createRewarded(const std::string& unitId) {
    return std::make_unique<RewardedAd>(shared_from_this(), newSlot(AdFormat::Rewarded, BannerSize::Standard, unitId));
}

void AdNetwork::attach(World& world) {
    {
        // Results still waiting belong to the world served before, and to its clock.
        std::lock_guard lock(mutex_);
        pending_.clear();
    }
    // A card of the previous world can no longer report its close here in time, so without this
    // reset each show in the new world could be refused as already showing.
    fullScreenShowing_ = false;
    world_ = &world;
    stage_ = {};
    post_ = world.poster();
}

void AdNetwork::detach(const World& world) {
    // A new world may attach before the old one is torn down; the old one's late detach must not
    // cut off the new one.
    if (world_ != &world) return;
    world_ = nullptr;
    stage_ = {};
    post_ = {};
}

// Builds the stage on first use and again if the old one is gone; gives null while no world is
// attached, which callers must check. The stage gets only a weak pointer to the network, so it
// does not keep it alive.
AdStage* AdNetwork::stage() {
    if (!world_) return nullptr;
    if (AdStage* s = stage_.get()) return s;
    AdStage* s = AdStage::create(*world_, weak_from_this());
    stage_ = s->refAs<AdStage>();
    return s;
}

// Gives a value from 0 up to but not including 1: a raw 2147483648 becomes 0.5. A chance of 0
// therefore never happens and a chance of 1 always does. Callers hold mutex_.
double AdNetwork::draw() {
    // The generator's raw output keeps the sequence the same on every platform.
    return static_cast<double>(random_()) / 4294967296.0;
}

void AdNetwork::load(const std::shared_ptr<AdSlot>& slot) {
    AdStage* s = stage();
    const AdFormatConfig& f = config_.format(slot->format);
    Delivery d{slot, Kind::Loaded, {}, {}};
    double due = s ? s->world().realTime() + f.latency : 0;
    std::lock_guard lock(mutex_);
    // Two draws for every request, whatever the outcome, so one outcome never shifts the next.
    double failure = draw(), fill = draw();
    // Failure is tested before fill. With loadFailure 0.1 and fill 0.8, draws of 0.05 and 0.3 give
    // a network error, 0.5 and 0.85 give no fill, and 0.5 and 0.3 load the ad.
    if (failure < f.loadFailure) d = {slot, Kind::FailedToLoad, kNetworkError, {}};
    else if (fill >= f.fill) d = {slot, Kind::FailedToLoad, kNoFill, {}};
    if (slot->format == AdFormat::Banner)
        d.after = [post = post_, stage = stage_, slot] {
            if (post)
                post([stage, slot] {
                    if (AdStage* st = stage.get()) st->syncBanner(slot);
                });
        };
    // Without latency the result is queued at once and needs no tick; without a stage there is no
    // clock to wait on, so it goes out immediately as well.
    if (f.latency <= 0 || !s) deliver(std::move(d));
    else pending_.push_back({due, std::move(d)});
}

void AdNetwork::tick(double realTime) {
    std::vector<Delivery> due;
    {
        std::lock_guard lock(mutex_);
        auto ready = [&](const Pending& p) { return p.due <= realTime; };
        // Moving a delivery out leaves its `due` untouched, so the erase below picks exactly the
        // same entries. Results due in one tick go out in the order they were requested, not by
        // due time.
        for (auto& p : pending_)
            if (ready(p)) due.push_back(std::move(p.delivery));
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(), ready), pending_.end());
    }
    // Done after the lock is released, so mutex_ is held only while the list itself changes.
    for (auto& d : due) deliver(std::move(d));
}

double AdNetwork::nextTickDue() {
    std::lock_guard lock(mutex_);
    double due = kNeverDue;
    for (auto& p : pending_) due = std::min(due, p.due);
    return due;
}

// The order of the checks matters: a show refused for want of a stage or because another ad is up
// leaves the loaded ad usable. Past them the ad is spent, even if the roll then makes the show
// fail.
void AdNetwork::show(const std::shared_ptr<AdSlot>& slot) {
    AdStage* s = stage();
    if (!s) return deliver({slot, Kind::FailedToShow, kNoScreen, {}});
    if (!slot->loaded) return deliver({slot, Kind::FailedToShow, kNotReady, {}});
    if (fullScreenShowing_) return deliver({slot, Kind::FailedToShow, kAlreadyShowing, {}});
    slot->loaded = false;
    double roll;
    {
        std::lock_guard lock(mutex_);
        roll = draw();
    }
    if (roll < config_.format(slot->format).showFailure) return deliver({slot, Kind::FailedToShow, kShowFailed, {}});
    // Set now and not when the card appears, so a second show made before the posted card runs is
    // refused. Opening is queued before the card is posted, ahead of any reward or close the card
    // can raise.
    fullScreenShowing_ = true;
    deliver({slot, Kind::Opening, {}, {}});

    AdCardRequest r;
    r.rewarded = slot->format == AdFormat::Rewarded;
    r.countdownSeconds = config_.countdownSeconds;
    // The delay never exceeds the ad itself: with a countdown of 0.5 s the close button comes at
    // 0.5 s, not after a second.
    r.closeDelay = r.rewarded ? 0 : std::min(kInterstitialCloseDelay, config_.countdownSeconds);
    r.autoCloseSeconds = config_.autoCloseSeconds;
    // Weak, so a card that is still up does not keep the network alive through its callbacks.
    std::weak_ptr<AdNetwork> self = weak_from_this();
    if (r.rewarded)
        r.onRewardEarned = [self, slot] {
            if (auto n = self.lock()) n->deliver({slot, Kind::RewardEarned, {}, {}});
        };
    r.onClosed = [self, slot] {
        if (auto n = self.lock()) n->cardClosed(slot);
    };
    // The stage may vanish before this runs. The close is then reported directly, which frees
    // fullScreenShowing_ and lets the game hear the end of an ad it was told had opened.
    post_([stage = stage_, r = std::move(r)]() mutable {
        if (AdStage* st = stage.get()) st->card().present(std::move(r));
        else if (r.onClosed) r.onClosed();
    });
}

void AdNetwork::cardClosed(const std::shared_ptr<AdSlot>& slot) {
    // Cleared before Closed is queued, so a game that answers the close with another show is not
    // refused.
    fullScreenShowing_ = false;
    deliver({slot, Kind::Closed, {}, {}});
}

// Posted, not called directly, with the stage looked up again when the work runs, as it may be
// gone by then.
void AdNetwork::syncBanner(const std::shared_ptr<AdSlot>& slot) {
    if (!stage()) return;
    post_([stage = stage_, slot] {
        if (AdStage* st = stage.get()) st->syncBanner(slot);
    });
}

// A tap opens the advertiser's page; the stand-in has none, so the player is back at once.
void AdNetwork::bannerTapped(const std::shared_ptr<AdSlot>& slot) {
    deliver({slot, Kind::Opening, {}, {}});
    deliver({slot, Kind::Closed, {}, {}});
}

// Detaching comes first, so later calls on the ad object do nothing. The banner's view is then
// removed by id alone, without the posted work holding on to the slot.
void AdNetwork::release(const std::shared_ptr<AdSlot>& slot) {
    slot->detach();
    slot->loaded = false;
    // Never builds a stage: an ad object may go while its world is being thrown away.
    if (slot->format == AdFormat::Banner && stage_) {
        post_([stage = stage_, id = slot->id] {
            if (AdStage* st = stage.get()) st->removeBanner(id);
        });
    }
}

void AdNetwork::deliver(Delivery d) {
    worker_.push([d = std::move(d)] {
        // The loaded flag changes before the listener is called, so a listener that asks
        // isLoaded() gets the new answer. An event without a listener is passed over, but the flag
        // is still updated.
        d.slot->withEvents([&](AdEvents& e) {
            switch (d.kind) {
                case Kind::Loaded:
                    d.slot->loaded = true;
                    if (e.loaded) e.loaded();
                    break;
                case Kind::FailedToLoad:
                    d.slot->loaded = false;
                    if (e.failedToLoad) e.failedToLoad(d.error);
                    break;
                case Kind::Opening:
                    if (e.opening) e.opening();
                    break;
                case Kind::Closed:
                    if (e.closed) e.closed();
                    break;
                case Kind::FailedToShow:
                    if (e.failedToShow) e.failedToShow(d.error);
                    break;
                case Kind::RewardEarned:
                    if (e.rewardEarned) e.rewardEarned();
                    break;
            }
        });
        if (d.after) d.after();
    });
}

// Gives null if the settings cannot be read, with `error` already filled in by the reader. The
// same config, seed and order of requests repeat the same outcomes.
std::shared_ptr<AdNetwork> makeAdNetwork(const std::filesystem::path& config, unsigned seed, std::string* error) {
    auto c = readAdNetworkConfig(config, error);
    if (!c) return nullptr;
    return std::make_shared<AdNetwork>(*c, seed);
}

}  // namespace engine
