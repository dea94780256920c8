/*
 * Puts the fault into words on the panel and hands the player's choice to the boot controller.
 * Both buttons go through close(), which returns null on a second tap or when the boot is gone,
 * and then nothing is called.
 */
#include "data/save_error_panel.h"

#include "data/boot_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/text_table.h"
#include "platform/ui/text.h"
#include "platform/world.h"

namespace {
// DiskFull, for example, makes the first line "The disk is full."
const engine::CodeText kKept(
    "{}.\n\nYour game is kept as it is.\nTry again, or start a new game:\nthe old save is put aside, not deleted.");
}  // namespace

void SaveErrorPanel::Show(SaveFault fault) {
    if (engine::Text* text = message.get()) text->text = kKept.with(SaveFaultWords(fault));
    else engine::Log::write("SaveErrorPanel/Show: （例外）messageがありません。");
}

BootController* SaveErrorPanel::close() {
    if (answered_) return nullptr;
    // Set before the destroy is asked for, so a tap that still arrives finds the panel answered.
    answered_ = true;
    world().destroy(gameObject());
    return boot.get();
}

void SaveErrorPanel::SaveRetry() {
    if (BootController* b = close()) b->SaveRetry();
}

void SaveErrorPanel::SaveNewGame() {
    if (BootController* b = close()) b->SaveNewGame();
}

namespace {
const engine::ClassRegistration<SaveErrorPanel> reg("SaveErrorPanel", "Component", [](auto& c) {
    c.field("message", &SaveErrorPanel::message);
    c.method("SaveRetry", &SaveErrorPanel::SaveRetry);
    c.method("SaveNewGame", &SaveErrorPanel::SaveNewGame);
});
}  // namespace
