#include "scene/combine_hint.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"
#include "scene/upitem_controller.h"

namespace {

bool inASlot(const ItemController& items, const engine::GameObject* item) {
    const engine::GameObject* slot = item ? item->parent() : nullptr;
    return slot && std::any_of(items.ItemBoxs.begin(), items.ItemBoxs.end(),
                               [slot](const engine::ObjRef& box) { return box.get() == slot; });
}

}  // namespace

void CombineHint::Start() {
    if (auto* text = gameObject()->getComponent<engine::Text>()) text->setEnabled(false);
    if (!upitemController) return;
    // Every close-up answers a tap on its picture (the one showing now included); the items'
    // own scripts listen to the same button.
    for (engine::GameObject* holder : {upitemController->Hiddens.get(), upitemController->Show.get()}) {
        if (!holder) continue;
        for (const auto& child : holder->children()) {
            auto* button = child->getComponent<engine::Button>();
            if (!button) button = child->addComponent<engine::Button>();
            button->addListener([self = refAs<CombineHint>(), closeUp = child->ref()] {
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
    if (!focus || focus->name() == closeUp->currentObjectName || !inASlot(*items, focus)) return nullptr;
    return focus;
}

bool CombineHint::showing() const {
    const auto* text = gameObject()->getComponent<engine::Text>();
    return text && text->enabled();
}

void CombineHint::Update() {
    const bool show = upitemController && upitemController->UpItem && upitemController->UpItem->activeInHierarchy() &&
                      otherSelectedItem();
    if (auto* text = gameObject()->getComponent<engine::Text>(); text && text->enabled() != show) text->setEnabled(show);
}

void CombineHint::onCloseUpTapped(const std::string& closeUp) {
    engine::GameObject* item = otherSelectedItem();
    if (!item || upitemController->currentObjectName != closeUp) return;
    startRoutine(answerIfUncombined(item->ref()));
}

engine::Routine CombineHint::answerIfUncombined(engine::ObjRef item) {
    co_await engine::nextFrame();
    const ItemController* items = itemController.get();
    engine::GameObject* still = item.get();
    if (items && still && items->ItemFocusObj.get() == still && inASlot(*items, still)) room_feedback::dontGoTogether();
}

namespace {
const engine::ClassRegistration<CombineHint> reg("CombineHint", "Component", [](auto& c) {
    c.inject("itemController", &CombineHint::itemController);
    c.inject("upitemController", &CombineHint::upitemController);
});
}  // namespace
