#include "flow/tutotial.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"

void Tutotial::Nextbtnhide() {
    engine::GameObject* next = gameObject()->findChild("nextbtn");
    if (auto* button = next ? next->getComponent<engine::Button>() : nullptr) button->interactable = false;
}

// The second pattern shows the panel as it is.
void Tutotial::patarn2Show() {}

namespace {
const engine::ClassRegistration<Tutotial> reg("Tutotial", "Component", [](auto& c) {
    c.method("Nextbtnhide", &Tutotial::Nextbtnhide);
    c.method("patarn2Show", &Tutotial::patarn2Show);
});
}  // namespace
