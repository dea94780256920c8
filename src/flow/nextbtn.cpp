/*
 * Wires the button on its own object when it wakes: a tap first disables the button, then asks the
 * GameController for the next stage. A missing controller or button is logged, and without a
 * button nothing is wired.
 */
#include "flow/nextbtn.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "scene/game_controller.h"

void Nextbtn::Awake() {
    engine::GameObject* holder = world().findPath("Controller/GameController");
    auto* found = holder ? holder->getComponent<GameController>() : nullptr;
    if (!found) engine::Log::write("Nextbtn/Awake: （例外）Controller/GameControllerが見つかりません。");
    auto* button = gameObject()->getComponent<engine::Button>();
    if (!button) {
        engine::Log::write("Nextbtn/Awake: （例外）" + gameObject()->name() + "にボタンがありません。");
        return;
    }
    myBtn = button->refAs<engine::Button>();
    engine::Ref<GameController> controller = found ? found->refAs<GameController>() : engine::Ref<GameController>();
    auto own = myBtn;
    // The listener holds Refs, not raw pointers, and tests each at the moment of the tap.
    button->addListener([own, controller] {
        // Switched off before NextStage runs, so a further tap cannot ask for another stage.
        if (engine::Button* b = own.get()) b->interactable = false;
        if (GameController* c = controller.get()) c->NextStage();
    });
}

namespace {
const engine::ClassRegistration<Nextbtn> reg("Nextbtn", "Component");
}  // namespace
