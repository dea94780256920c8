/*
 * Gives a window's "turtle" child a hidden start and a tap that toggles it. Both the locked and
 * the open stand call bindTurtle from Awake, each with its own tag for the log.
 */
#include "puzzles/windows/w_e_tv_stand_open.h"

#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/base/w_item_use_common.h"

void bindTurtle(engine::GameObject& window, const std::string& scriptName) {
    engine::GameObject* turtle = window.findChild("turtle");
    if (!turtle) {
        gimmick::log(scriptName, "Awake", "（例外）「turtle」が見つかりませんでした。");
        return;
    }
    engine::Image* image = turtle->getComponent<engine::Image>();
    // Hidden through alpha, not by deactivating, so the object and its button stay active.
    if (image) image->setAlpha(0);
    engine::Button* button = turtle->getComponent<engine::Button>();
    if (!button) {
        gimmick::log(scriptName, "Awake", "（例外）「turtle」にButtonがないため、タップを受け付けられません。");
        return;
    }
    engine::Ref<engine::Image> picture = image ? image->refAs<engine::Image>() : nullptr;
    button->addListener([&world = window.world(), picture] {
        MainController::PlaySE_mokuzai_btn(world);
        // The picture is looked up again at each tap, as it may be gone; alpha goes 0, 1, 0.
        if (engine::Image* i = picture.get()) i->setAlpha(1 - i->alpha());
    });
}

void w_e_tv_stand_open::Awake() { bindTurtle(*gameObject(), TAG); }

namespace {
const engine::ClassRegistration<w_e_tv_stand_open> reg(w_e_tv_stand_open::TAG, "Component");
}
