// The room's answers to taps that change nothing else: a zoom window appearing, a lock that
// stays shut, an item tried where it does nothing, scenery looked at. Each answer is a sound
// and a movement or a short line, so that no tap in the room goes unanswered.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/text_table.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace room_feedback {

// The effects these answers play; they are in the "se" bundle.
inline constexpr const char* WINDOW_OPEN_SE = "window_open";
inline constexpr const char* LOCKED_SE = "lock_rattle";
inline constexpr const char* NOTHING_SE = "soft_tap";
inline constexpr const char* KEY_TURN_SE = "key_turn";

// The lines the player reads.
inline const engine::CodeText LOCKED_TEXT{"It's locked."};
inline const engine::CodeText NOTHING_TEXT{"Nothing happens."};
inline const engine::CodeText MISMATCH_TEXT{"These don't go together."};

// How a zoom window appears: it grows from slightly smaller to its size.
inline constexpr float WINDOW_START_SCALE = 0.9f;
inline constexpr double WINDOW_GROW_SECONDS = 0.18;

// A window has been put on top of the stack.
void windowOpened(engine::World& world, engine::GameObject* window);
// A lock or keyhole tapped without what it needs: it shakes and rattles.
void locked(engine::World& world, engine::GameObject* lock);
// An item tried on a spot where it does nothing.
void nothingHappens(engine::World& world);
// An item tried on another item's close-up that it does not combine with.
void dontGoTogether(engine::World& world);
// Scenery tapped: a soft tap and, when there is one, a short line about it.
void look(engine::World& world, const std::string& text);

}  // namespace room_feedback

// Shakes its object sideways for a moment and puts it back where it was; a new shake while one
// runs starts it again from the same rest position.
class LockShake : public engine::Component {
public:
    static constexpr double SECONDS = 0.35;
    static constexpr float AMPLITUDE = 14;  // design units

    void restart();
    void Update() override;
    bool shaking() const { return left_ > 0; }

private:
    float restX_ = 0;
    double left_ = 0;
};
