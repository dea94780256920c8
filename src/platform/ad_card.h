// The full-screen ad card: a panel over everything that swallows taps, the ad of one of our
// studio's own games, a countdown and the close button "AdClose". It lives under the root
// "AdCard", kept across scene loads and shown only while an ad plays. The faders draw their
// veils after the scene, so the card draws itself once more on top of them.
#pragma once
#include <functional>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {

class Text;

struct AdCardRequest {
    bool rewarded = false;
    double countdownSeconds = 5;
    double closeDelay = 0;                 // seconds before "AdClose" appears
    double autoCloseSeconds = 0;           // 0: only the player closes the card
    std::function<void()> onRewardEarned;  // rewarded: the countdown has run out
    std::function<void()> onClosed;
};

class AdCard : public Component {
public:
    // Builds the hidden card as the root "AdCard".
    static AdCard* create(World& world);

    void present(AdCardRequest request);
    bool showing() const { return showing_; }
    // What "AdClose" does; a card that is not showing ignores it.
    void close();

    void Update() override;
    // The next moment the card looks different: its countdown's next whole second, the close
    // button's arrival, the reward, the automatic close.
    double updateDueIn() const override;
    void OnGUI(DrawList& out) override;
    void OnDestroy() override;

private:
    void refresh();
    void finish();

    AdCardRequest request_;
    bool showing_ = false;
    bool rewardGiven_ = false;
    double startedAt_ = 0;
    Ref<Text> countdown_;
    ObjRef closeButton_;
};

}  // namespace engine
