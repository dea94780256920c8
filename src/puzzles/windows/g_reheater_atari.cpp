/*
 * Moves the row `g_bathtub` from `g_bathtub_1` to `g_bathtub_2` and brings up the filled bath in
 * two stages. onClick writes the row and reopens the bath window at once. If there is a flash,
 * flashAfterPause then waits and hands fillBehindFlash to ChainedFlash as a callback, where
 * fillBath makes the swap.
 */
#include "puzzles/windows/g_reheater_atari.h"

#include "data/query_manager.h"
#include "flow/my_fade.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "puzzles/base/w_item_use_common.h"
#include "puzzles/windows/w_g_bathtub.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

void g_reheater_atari::Awake() {
    gimmick::bindTap<g_reheater_atari>(*this, gameObject(), &g_reheater_atari::onClick, TAG, gameObject()->name());
}

// Once the bath is full the button does nothing more.
void g_reheater_atari::onClick() {
    // Any other value ends the tap here, an unset row included. The write below changes the value,
    // so a second tap fails this same test and cannot start a second flash.
    if (!queryManager || queryManager->GetObjectData("g_bathtub") != "g_bathtub_1") return;
    gimmick::writeStat(queryManager.get(), TAG, "g_bathtub", "g_bathtub_2");
    if (UpwinController* windows = upwinController.get()) {
        windows->pop();
        windows->push("w_g_bathtub");
    } else {
        gimmick::log(TAG, "onClick", "（例外）upwinControllerがありません。");
    }
    myFade* flash = MyFade.get();
    if (!flash) return;
    flash->gameObject()->setActive(true);
    // With both flags false, neither fade is requested during the half second before ChainedFlash
    // takes over.
    flash->isFadeIn = false;
    flash->isFadeOut = false;
    // Owned by the flash, which stays shown while this button's window is closed.
    flash->startRoutine(flashAfterPause(refAs<g_reheater_atari>(), MyFade));
}

// Static, with both references passed by value, so the waiting routine holds no bare `this`. The
// button is looked up again only when the callback runs; if it is gone by then, the bath is left
// alone.
engine::Routine g_reheater_atari::flashAfterPause(engine::Ref<g_reheater_atari> self, engine::Ref<myFade> flash) {
    co_await engine::waitRealSeconds(0.5);
    myFade::ChainedFlash(flash.get(),
                         [self] {
                             if (g_reheater_atari* s = self.get()) s->fillBehindFlash();
                         },
                         {});
}

void g_reheater_atari::fillBehindFlash() {
    UpwinController* windows = upwinController.get();
    // Closes the window that onClick opened, so that the swap happens while it is shut; the push
    // afterwards looks the bath up again by name. The fill itself runs even without a window
    // controller.
    if (windows) windows->pop();
    fillBath(world(), Delobjctes, w_open.get(), screenController.get());
    if (windows) windows->push("w_g_bathtub");
}

namespace {
const engine::ClassRegistration<g_reheater_atari> reg(g_reheater_atari::TAG, "Component", [](auto& c) {
    c.inject("queryManager", &g_reheater_atari::queryManager, "QueryManager");
    c.inject("upwinController", &g_reheater_atari::upwinController);
    c.inject("screenController", &g_reheater_atari::screenController);
    c.inject("MyFade", &g_reheater_atari::MyFade);
    c.field("w_open", &g_reheater_atari::w_open);
    c.field("Delobjctes", &g_reheater_atari::Delobjctes);
    c.method("onClick", &g_reheater_atari::onClick);
});
}  // namespace
