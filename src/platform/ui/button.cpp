/*
 * Runs a button's scene calls and then its run-time listeners; a pointer click must find it
 * interactable, while click() itself does not ask.
 */
#include "platform/ui/button.h"

#include "platform/game_object.h"
#include "platform/registry.h"

namespace engine {

void Button::click() {
    // Keeps the button alive until the end, even if a call releases it.
    auto keep = shared_from_this();
    for (auto& call : onClick) call.invoke(gameObject()->path());
    // A listener may add or remove listeners, so the loop runs over a copy.
    auto listeners = listeners_;
    for (auto& l : listeners) l();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (interactable) click();
}

namespace {
const ClassRegistration<Button> reg("Button", "Component", [](auto& c) {
    c.field("interactable", &Button::interactable);
    c.field("onClick", &Button::onClick);
});
}  // namespace

}  // namespace engine
