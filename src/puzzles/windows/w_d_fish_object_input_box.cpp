/*
 * Runs the three-ring eye lock and the change to the screw window that follows. Success stores
 * "OPEN", stops the rings taking taps, slides the cover down and ends in showScrew, which swaps
 * the windows. InitTask makes the same swap after a restart, without the slide.
 */
#include "puzzles/windows/w_d_fish_object_input_box.h"

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "scene/upwin_controller.h"

namespace {
constexpr float kCoverDrop = 400;  // design units, downwards in world space
constexpr double kCoverSeconds = 0.5;
}  // namespace

// Both rows are set to "USED" by w_d_fish_object::Validate, once the second scale is in.
void w_d_fish_object_input_box::setConditions() {
    conditions.Add("item_scale_parts_1", "USED");
    conditions.Add("item_scale_parts_2", "USED");
}

void w_d_fish_object_input_box::_Inputbox_setup_complete() { configure({1, 3, 2}); }

void w_d_fish_object_input_box::InitTask(const std::string& stat) {
    if (stat != "OPEN") return;
    // The screw restores only from its first stage; later stages belong to the screw window.
    if (!queryManager || queryManager->GetObjectData("d_fish_object_screw") != "attach") return;
    // The first window gives up the name before the swap, so that two windows do not answer to
    // "w_d_fish_object".
    if (upwinController && upwinController->WinD)
        if (auto* first = upwinController->WinD->findChild("w_d_fish_object")) first->setName("w_d_fish_object_old1");
    replaceWinObj();
}

void w_d_fish_object_input_box::_Inputbox_success() {
    engine::Log::write("_Inputbox_success");
    // Stored before the slide starts, so the result does not depend on the animation finishing.
    setState("OPEN");
    // The rings stop receiving taps here, as the window stays up while the cover moves.
    for (int k = 1; k <= 3; ++k)
        if (auto* ring = gameObject()->findChild("input" + std::to_string(k)))
            if (auto* image = ring->getComponent<engine::Image>()) image->raycastTarget = false;

    engine::GameObject* cover = gameObject()->findChild("fish_parts3");
    if (!cover) {
        showScrew(nullptr);
        return;
    }
    // The tween's callbacks hold refs and not raw pointers, because the cover or this script may
    // be gone before they run.
    engine::ObjRef coverRef = cover->ref();
    auto self = refAs<w_d_fish_object_input_box>();
    world()
        .tweens()
        .create(cover)
        ->then(kCoverSeconds,
               [coverRef]() -> std::function<void(float)> {
                   // The start is read once and the offsets are taken from it: at t = 0.5 the
                   // cover is 200 units below, at t = 1 it is 400.
                   engine::Vec3 from = coverRef ? coverRef->position() : engine::Vec3{};
                   return [coverRef, from](float t) {
                       if (coverRef) coverRef->setPosition(from + engine::Vec3{0, -kCoverDrop * t, 0});
                   };
               })
        .ease(engine::Ease::Linear)
        .onComplete([self, coverRef] {
            if (auto* script = self.get()) script->showScrew(coverRef.get());
        });
}

void w_d_fish_object_input_box::showScrew(engine::GameObject* cover) {
    if (cover) cover->setActive(false);
    auto* w = windows("_Inputbox_success");
    if (w) w->pop();
    replaceWinObj();
    if (w) w->push("w_d_fish_object");
}

namespace {
const engine::ClassRegistration<w_d_fish_object_input_box> reg(w_d_fish_object_input_box::TAG, "w_input_box_common");
}
