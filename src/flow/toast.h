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

    // Shows the card on the single toast of the world (created on first use).
    static void Show(engine::World& world, const std::string& text);
    // Lets the system services show their cards through the world's toast.
    static void ServeSystemNotices(engine::World& world, engine::SystemServices& system);

    Toast() { updateLeavesDrawingAlone_ = true; }
    void Awake() override;
    // The card goes by the clock alone; the frame it goes on is told to be drawn.
    void Update() override;
    double updateDueIn() const override;
    void OnGUI(engine::DrawList& out) override;

private:
    void show(const std::string& text);
    bool showing() const;
    std::string text_;
    double until_ = 0;  // real time at which the card goes
    bool shown_ = false;
};
