/*
 * Shows a line of help and answers taps while an item's close-up is open and a different item is
 * selected in a slot. Start gives close-ups without buttons a tap listener, Update switches the
 * line on and off, and a tap starts a routine that checks the selection again one frame later. The
 * line and the tap both ask otherSelectedItem, so they agree on what counts as selected.
 */
#include "scene/combine_hint.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"
#include "scene/upitem_controller.h"

namespace {

// Compares the parent by identity with the boxes, so a null item, an item without a parent, or one
// placed elsewhere gives false.
bool inASlot(const ItemController& items, const engine::GameObject* item) {
    const engine::GameObject* slot = item ? item->parent() : nullptr;
    return slot && std::any_of(items.ItemBoxs.begin(), items.ItemBoxs.end(),
                               [slot](const engine::ObjRef& box) { return box.get() == slot; });
}

bool hasButton(const engine::GameObject& obj) {
    if (obj.getComponent<engine::Button>()) return true;
    return std::any_of(obj.children().begin(), obj.children().end(),
                       [](const auto& child) { return hasButton(*child); });
}

}  // namespace

void CombineHint::Start() {
    // A close-up with nothing to tap answers a tap on its picture (the one showing now
    // included); those with buttons of their own answer through their item's script.
    for (engine::GameObject* holder : {gameObject()->findChild("Hiddens"), gameObject()->findChild("Show")}) {
        if (!holder) continue;
        for (const auto& child : holder->children()) {
            if (hasButton(*child)) continue;
            // References rather than raw pointers are captured, so a tap that comes after either
            // object is gone is dropped.
            child->addComponent<engine::Button>()->addListener([self = refAs<CombineHint>(), closeUp = child->ref()] {
                CombineHint* me = self.get();
                if (me && closeUp) me->onCloseUpTapped(closeUp->name());
            });
        }
    }
}

engine::GameObject* CombineHint::otherSelectedItem() const {
    const ItemController* items = itemController.get();
    const UpitemController* closeUp = upitemController.get();
    if (!items || !closeUp || closeUp->currentObjectName.empty()) return nullptr;
    engine::GameObject* focus = items->ItemFocusObj.get();
    // Names are compared, not objects, because currentObjectName holds only text.
    if (!focus || focus->name() == closeUp->currentObjectName || !inASlot(*items, focus)) return nullptr;
    return focus;
}

void CombineHint::Update() {
    if (engine::GameObject* line = gameObject()->findChild(LINE)) {
        const bool show = otherSelectedItem() != nullptr;
        if (line->activeSelf() != show) line->setActive(show);
    }
}

void CombineHint::onCloseUpTapped(const std::string& closeUp) {
    engine::GameObject* item = otherSelectedItem();
    // A non-null item means otherSelectedItem found upitemController set, so it is used here
    // without a test of its own.
    if (!item || upitemController->currentObjectName != closeUp) return;
    startRoutine(answerIfUncombined(item->ref()));
}

engine::Routine CombineHint::answerIfUncombined(engine::ObjRef item) {
    co_await engine::nextFrame();
    const ItemController* items = itemController.get();
    engine::GameObject* still = item.get();
    if (items && still && items->ItemFocusObj.get() == still && inASlot(*items, still))
        room_feedback::dontGoTogether(world());
}

namespace {
const engine::ClassRegistration<CombineHint> reg("CombineHint", "Component", [](auto& c) {
    c.inject("itemController", &CombineHint::itemController);
    c.inject("upitemController", &CombineHint::upitemController);
});
}  // namespace
