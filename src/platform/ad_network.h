// The ad network: the least ad SDK that behaves like a real one from the game's side.
//
//   net->initialize([] { /* worker thread */ });
//   auto ad = net->createInterstitial(unitId);
//   ad->setEvents({.loaded = ..., .closed = ...});
//   ad->load();          // later: ad->isLoaded(), ad->show()
//
// Every listener is called on the network's own thread, never on the main loop, so the game
// hands its work over to the main loop itself. Requests (create, load, show, hide, destroy)
// are made on the main loop. Fill, latency and failures follow the config, with randomness
// from a seeded generator so runs repeat. The player sees the ads: full-screen ads as a card
// over everything (root "AdCard", close button "AdClose"), banners at the bottom edge (root
// "AdBanners"); both are scene objects kept across scene loads and driven on the main loop.
//
// The full-screen card counts down the ad's length. A rewarded ad can be closed at once, but
// earns its reward only when the countdown has run out; an interstitial offers its close
// button after one second. Latency is counted on the engine's real-time clock, which headless
// runs simulate.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/ad_config.h"
#include "platform/ad_worker.h"
#include "platform/ref.h"

namespace engine {

class AdStage;
class World;
struct AdSlot;

struct AdError {
    int code = 0;
    std::string message;
};

// The listeners of one ad; any may be left empty. Banners raise loaded, failed to load,
// opening and closed (a tap on a banner opens and closes the advertiser's page); full-screen
// ads raise all but the reward, which only rewarded ads earn.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToShow;
    std::function<void()> rewardEarned;
};

enum class BannerSize {
    Standard,         // 640 x 100 design units
    MediumRectangle,  // 600 x 500 design units
};

// The name of a per-platform ad setting: adSettingKey("REWARD_UNIT") is "REWARD_UNIT_ANDROID"
// on Android and the desktop, "REWARD_UNIT_IOS" on iOS.
std::string adSettingKey(const std::string& base);

class AdNetwork;

// One ad of one unit. Once it is destroyed (or goes out of scope) none of its listeners is
// called again; a listener that is running finishes first.
class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject();

    void setEvents(AdEvents events);
    void load();
    bool isLoaded() const;
    void destroy();

    // Made by the network.
    AdObject(std::shared_ptr<AdNetwork> network, std::shared_ptr<AdSlot> slot);

protected:
    std::shared_ptr<AdNetwork> network_;
    std::shared_ptr<AdSlot> slot_;
};

// A banner is shown from its creation on and appears once it has loaded.
class BannerView : public AdObject {
public:
    using AdObject::AdObject;
    void show();
    void hide();
};

// A full-screen ad shows once: a show uses the loaded ad up, successful or not.
class FullScreenAd : public AdObject {
public:
    using AdObject::AdObject;
    void show();
};

class InterstitialAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
};

class RewardedAd : public FullScreenAd {
public:
    using FullScreenAd::FullScreenAd;
};

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
public:
    AdNetwork(AdNetworkConfig config, unsigned seed);
    ~AdNetwork();
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The completion arrives on the network's thread; asking again completes again.
    void initialize(std::function<void()> onComplete);
    bool isInitialized() const { return initialized_; }

    std::unique_ptr<BannerView> createBanner(const std::string& unitId, BannerSize size);
    std::unique_ptr<InterstitialAd> createInterstitial(const std::string& unitId);
    std::unique_ptr<RewardedAd> createRewarded(const std::string& unitId);

    // The world whose screen shows the ads: given by the world as it is built, taken back as
    // it goes. A network serves one world at a time; the one built last takes it over.
    void attach(World& world);
    void detach(const World& world);

    const AdNetworkConfig& config() const { return config_; }
    // Blocks until every result handed to the network's thread so far has been delivered.
    void drain() { worker_.drain(); }

    // --- the network's own views (main loop)
    // Hands the results whose latency has run out to the network's thread.
    void tick(double realTime);
    // The real time at which the next result waiting for its latency is due; kNeverDue for none.
    double nextTickDue();
    void bannerTapped(const std::shared_ptr<AdSlot>& slot);

private:
    friend class AdObject;
    friend class BannerView;
    friend class FullScreenAd;

    enum class Kind { Loaded, FailedToLoad, Opening, Closed, FailedToShow, RewardEarned };
    struct Delivery {
        std::shared_ptr<AdSlot> slot;
        Kind kind = Kind::Loaded;
        AdError error;
        std::function<void()> after;  // runs on the network's thread after the listener
    };
    struct Pending {
        double due = 0;
        Delivery delivery;
    };

    std::shared_ptr<AdSlot> newSlot(AdFormat format, BannerSize size, const std::string& unitId);
    AdStage* stage();
    double draw();
    void load(const std::shared_ptr<AdSlot>& slot);
    void show(const std::shared_ptr<AdSlot>& slot);
    void syncBanner(const std::shared_ptr<AdSlot>& slot);
    void release(const std::shared_ptr<AdSlot>& slot);
    void deliver(Delivery d);
    void cardClosed(const std::shared_ptr<AdSlot>& slot);

    const AdNetworkConfig config_;
    std::atomic<bool> initialized_{false};
    std::atomic<std::uint64_t> nextId_{1};

    // Main loop only.
    World* world_ = nullptr;
    Ref<AdStage> stage_;
    std::function<void(std::function<void()>)> post_;
    bool fullScreenShowing_ = false;

    std::mutex mutex_;  // the generator and the results waiting for their latency
    std::mt19937 random_;
    std::vector<Pending> pending_;

    AdWorker worker_;  // last: it stops before anything it might use goes away
};

// The network of a run: the config file (an empty path gives the defaults: every request
// filled at once) and the seed. A bad file gives none and a message naming the file and the fault.
std::shared_ptr<AdNetwork> makeAdNetwork(const std::filesystem::path& config, unsigned seed, std::string* error);

}  // namespace engine
