/*
 * Puts the filled bath in place of the empty one. Init does this at area start when the saved word
 * is "g_bathtub_2", and fillBath is a free function so that the swap can also be made without this
 * component's Init.
 */
#include "puzzles/windows/w_g_bathtub.h"

#include "platform/registry.h"
#include "platform/world.h"
#include "puzzles/base/w_item_use_common.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"
#include "scene/when_ready.h"

void fillBath(engine::World& world, engine::ObjList& deleteList, engine::GameObject* filled,
              const ScreenController* screens) {
    // destroyAll has to come last, since the bath picture must be in the list by then to leave the
    // screen too.
    gimmick::swapNames(deleteList, "w_g_bathtub", "w_g_bathtub_fill", filled);
    gimmick::addEntry(deleteList, gimmick::screenChild(screens, "G", "bathtub_obj"));
    gimmick::destroyAll(world, deleteList);
}

void w_g_bathtub::Init(const std::string& param) {
    if (param.empty()) return;
    // The callback keeps its own copy of param, which may outlive the caller's string.
    WhenRoomReady(*this, upwinController, itemController, [this, param] {
        if (param == "g_bathtub_2") fillBath(world(), Delobjctes, w_open.get(), screenController.get());
    });
}

namespace {
const engine::ClassRegistration<w_g_bathtub> reg(w_g_bathtub::TAG, "Component", [](auto& c) {
    c.inject("itemController", &w_g_bathtub::itemController);
    c.inject("upwinController", &w_g_bathtub::upwinController);
    c.inject("screenController", &w_g_bathtub::screenController);
    c.field("Delobjctes", &w_g_bathtub::Delobjctes);
    c.field("w_open", &w_g_bathtub::w_open);
    c.method("Init", &w_g_bathtub::Init);
});
}  // namespace
