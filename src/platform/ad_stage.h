// The ad network's presence in a world: the persistent root "__AdNetwork", which builds the
// ad card and the banner strip (root "AdBanners"), keeps both in front of every other root,
// and each frame hands the network the results whose latency has run out.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {

class AdCard;
class AdNetwork;
struct AdSlot;

class AdStage : public Component {
public:
    static AdStage* create(World& world, std::weak_ptr<AdNetwork> network);
    // Its Update draws anew only when it brings a view back to the front, and says so.
    AdStage() { updateLeavesDrawingAlone_ = true; }

    AdCard& card();
    // Shows a banner's view while it is shown and loaded, builds it on first need, drops it
    // once its ad object is gone.
    void syncBanner(const std::shared_ptr<AdSlot>& slot);
    void removeBanner(std::uint64_t id);

    void Update() override;
    // Only the network's results waiting for their latency come due by themselves; views
    // fall behind others only in frames that change something, and the frame after is due anyway.
    double updateDueIn() const override;

private:
    GameObject* strip();
    bool inFront(const std::vector<GameObject*>& front) const;

    std::weak_ptr<AdNetwork> network_;
    Ref<AdCard> card_;
    ObjRef strip_;
    std::map<std::uint64_t, ObjRef> views_;
};

}  // namespace engine
