/*
 * Sets up the toy's three-slot lock and, when it is solved, stores the result and reveals the
 * opened toy. Both the solving and a later restore go through showOpenToy, so the room looks the
 * same either way.
 */
#include "puzzles/windows/a_airplane_toys_input_box.h"

#include "ads/review_manager.h"
#include "data/main_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "scene/upwin_controller.h"

void a_airplane_toys_input_box::_Inputbox_setup_complete() {
    // The pictures run from up_st_06_moji_01 to up_st_06_moji_06.
    setUp({{4, 1, 0}, {{"item_sungrass", "USED"}}, numbered("up_st_06_moji_0", 1, 6), SE_TYPE::PANEL});
}

void a_airplane_toys_input_box::restore(const std::string& stat) {
    // Only the look is rebuilt; the sound, the stat write and the review request belong to the
    // moment of solving.
    if (stat == "OPEN") showOpenToy();
}

void a_airplane_toys_input_box::_Inputbox_success() {
    logSolved(true);
    MainController::PlaySE_mokuzai_open(world());
    setStat(row(), "OPEN");
    showOpenToy();
    if (auto* w = windows("_Inputbox_success")) w->pop();
    addHeldItems("item_sungrass");
    dispose();
    // The one moment of the game at which the player is asked for a review.
    if (ReviewManager* review = ReviewManager::Instance(world())) review->RequestReview();
}

// Each object is optional, and repeated calls give the same result. Only a missing scale part is
// logged.
void a_airplane_toys_input_box::showOpenToy() {
    if (toys_open_obj) toys_open_obj->setActive(true);
    if (item_scale_parts_1) item_scale_parts_1->setActive(true);
    else log("showOpenToy", "item_scale_parts_1 がありません。");
    if (a_airplane_toys_atari) a_airplane_toys_atari->setActive(false);
}

namespace {
const engine::ClassRegistration<a_airplane_toys_input_box> reg(
    a_airplane_toys_input_box::TAG, "WidgetLock", [](auto& c) {
        c.field("Delobjctes", &a_airplane_toys_input_box::Delobjctes);
        c.field("toys_open_obj", &a_airplane_toys_input_box::toys_open_obj);
        c.field("a_airplane_toys_atari", &a_airplane_toys_input_box::a_airplane_toys_atari);
        c.field("item_scale_parts_1", &a_airplane_toys_input_box::item_scale_parts_1);
    });
}  // namespace
