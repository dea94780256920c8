/*
 * Implements the look-ups and item operations the item scripts share, on top of the five
 * references injected into them. A missing reference never stops a script: look-ups return null,
 * an empty list or an empty string, and operations do without it, some with a log entry. Taps
 * arrive through listenTo, which attaches the handler to a Button.
 */
#include "items/item_script_base.h"

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/world.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

engine::GameObject* ItemScriptBase::inWindows(const std::string& area, const std::string& path) const {
    engine::GameObject* root = upwinController ? upwinController->container(area) : nullptr;
    return root ? root->find(path) : nullptr;
}

engine::GameObject* ItemScriptBase::onScreen(size_t index, const std::string& name) const {
    // The index counts from 0 and is checked against the list, so an index equal to its size gives
    // null.
    if (!screenController || index >= screenController->settings.size()) return nullptr;
    engine::GameObject* page = screenController->settings[index].obj.get();
    return page ? page->findChild(name) : nullptr;
}

engine::GameObject* ItemScriptBase::onScreen(const std::string& screen, const std::string& name) const {
    if (!screenController) return nullptr;
    const auto& settings = screenController->settings;
    for (size_t i = 0; i < settings.size(); ++i)
        if (settings[i].name == screen) return onScreen(i, name);
    return nullptr;
}

std::vector<engine::GameObject*> ItemScriptBase::slotIcons(const std::string& name) const {
    std::vector<engine::GameObject*> icons;
    if (!itemController) return icons;
    // Each slot yields at most one icon. The result is a separate list, so callers can empty slots
    // while going through it.
    for (const auto& slot : itemController->ItemBoxs)
        if (engine::GameObject* icon = slot ? slot->findChild(name) : nullptr) icons.push_back(icon);
    return icons;
}

bool ItemScriptBase::partnerFocused(const std::string& partner) const {
    const std::string focus = focusedItem();
    if (focus == partner) return true;
    // On the letter's close-up, for example, a focused item_cork brings the feedback, while no
    // focus or item_letter itself returns false silently.
    if (!focus.empty() && focus != gameObject()->name()) room_feedback::dontGoTogether(world());
    return false;
}

std::string ItemScriptBase::focusedItem() const {
    engine::GameObject* focus = itemController ? itemController->ItemFocusObj.get() : nullptr;
    return focus ? focus->name() : std::string();
}

std::string ItemScriptBase::stat(const std::string& name) const {
    // An empty result can mean a missing query layer, so callers can't tell that apart from an
    // empty word.
    return queryManager ? queryManager->GetObjectData(name) : std::string();
}

void ItemScriptBase::setStat(const std::string& name, const std::string& word) {
    if (!queryManager) {
        log("setStat", "（例外）queryManagerがありません。「" + name + "」に「" + word + "」を書き込めませんでした。");
        return;
    }
    queryManager->UpdObjectData(name, word);
}

void ItemScriptBase::takeQuietly(const std::string& name, const engine::ObjList& removal) {
    if (ItemController* box = items("takeQuietly")) box->ItemGet(name, removal, false);
}

void ItemScriptBase::removeIcon(engine::GameObject* icon) {
    if (!icon) return;
    // The box is preferred because TakeOut works through the slots' owner; the lines below are the
    // fallback without one.
    if (ItemController* box = itemController.get()) {
        box->TakeOut(icon);
        return;
    }
    // Detached first, so the slot loses its child at once, whenever the destruction itself takes
    // effect.
    icon->setParent(nullptr);
    world().destroy(icon);
}

void ItemScriptBase::destroyAll(const engine::ObjList& objects) {
    // References whose object is already gone are passed over, so a list may name objects
    // destroyed earlier.
    for (const auto& obj : objects)
        if (engine::GameObject* o = obj.get()) world().destroy(o);
}

ItemController* ItemScriptBase::items(const char* operation) const {
    // The log entry is made here, so callers need only test for null and return.
    if (!itemController) log(operation, "（例外）itemControllerがありません。");
    return itemController.get();
}

void ItemScriptBase::log(const std::string& operation, const std::string& message) const {
    engine::Log::write(className() + "/" + operation + ": " + message);
}

void ItemScriptBase::listenTo(engine::GameObject* holder, const std::string& holderName, std::function<void()> onTap) {
    engine::Button* button = holder ? holder->getComponent<engine::Button>() : nullptr;
    if (!button) {
        log("Awake", "（例外）「" + holderName + "」にButtonがアタッチされていません。");
        return;
    }
    button->addListener(std::move(onTap));
}
