// A small card near the bottom of the screen that tells the player, for two seconds, what a
// desktop stand-in did in place of a phone's own dialog ("Shared: …", "Thanks for rating!").
#pragma once
#include <string>

#include "platform/component.h"

namespace engine {
class SystemServices;
}

class Toast : public engine::Component {
public:
    static constexpr double SHOW_SECONDS = 2.0;

    // Shows the card on the single toast of the running engine (created on first use).
    static void Show(const std::string& text);
    // Lets the system services show their cards through the toast.
    static void ServeSystemNotices(engine::SystemServices& system);

    Toast() { updateLeavesDrawingAlone_ = true; }
    void Awake() override;
    // The card goes by the clock alone; the frame it goes on is told to be drawn.
    void Update() override;
    double updateDueIn() const override;
    void OnGUI(engine::DrawList& out) override;

private:
    bool showing() const;
    std::string text_;
    double until_ = 0;  // real time at which the card goes
    bool shown_ = false;
};
