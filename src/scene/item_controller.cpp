#include "scene/item_controller.h"

#include "data/query_manager.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "scene/game_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "sound/sound_manager.h"

namespace {

constexpr int kSlotCount = 12;
const char* const kSyokaiKey = "THUTORIAL_SYOKAI";
const char* const kBottleKey = "THUTORIAL_BOTTLE";

void log(const std::string& operation, const std::string& message) {
    engine::Log::write("ItemController/" + operation + ": " + message);
}

void playDecision(engine::World& world) {
    if (auto* sound = Singleton<SoundManager>::Instance(world)) sound->playSE("decision28", 0);
}

std::string slotName(int index) { return "box" + std::to_string(index); }

}  // namespace

// ---------------------------------------------------------------- start-up

void ItemController::Start() {
    if (auto* controller = world().findRoot("Controller")) {
        ContorollerObject = controller->ref();
        if (auto* holder = controller->findChild("UpitemController"))
            if (auto* c = holder->getComponent<UpitemController>()) upitemcontroller = c->refAs<UpitemController>();
        if (auto* holder = controller->findChild("ScreenController"))
            if (auto* c = holder->getComponent<ScreenController>()) screencontroller = c->refAs<ScreenController>();
    } else {
        log("Start", "（例外）「Controller」が取得できませんでした。");
    }
    if (auto* ui = world().findRoot("UI")) {
        UI = ui->ref();
        if (auto* upItem = ui->findChild("UpItem")) UpItem = upItem->ref();
    } else {
        log("Start", "（例外）「UI」が取得できませんでした。");
    }
    InitItem();
    if (auto& prefs = world().services().prefs) {
        isThutorial_syokai = prefs->getInt(kSyokaiKey, 9);
        isThutorial_bottle = prefs->getInt(kBottleKey, 9);
    }
}

void ItemController::InitItem() {
    isCompleteInit = false;
    engine::GameObject* itembox = UI ? UI->findChild("Itembox") : nullptr;
    for (int i = 0; i < kSlotCount; ++i) {
        engine::GameObject* slot = itembox ? itembox->findChild(slotName(i)) : nullptr;
        ItemBoxs[i] = slot ? slot->ref() : engine::ObjRef();
        const auto* image = slot ? slot->getComponent<engine::Image>() : nullptr;
        emptyOpacity_[i] = image ? image->alpha() : 1;
        if (!slot) log("InitItem", "（例外）「UI/Itembox/" + slotName(i) + "」が取得できませんでした。");
    }
    setAllSlotPictures(itemFocusOffSprite);
    clearAllFlags();
    ItemFocusObj = nullptr;

    if (auto* store = Hiddenbox.get()) {
        auto self = refAs<ItemController>();
        for (const auto& child : store->children()) {
            auto* button = child->getComponent<engine::Button>();
            if (!button) continue;
            button->addListener([self, item = child->ref()] {
                if (auto* me = self.get()) me->ItemUse(item.get());
            });
        }
    }
    isCompleteInit = true;

    // Only the waiters queued so far are called, each once.
    auto waiting = std::move(CompleteInitItems);
    CompleteInitItems = {};
    for (auto& [key, callback] : waiting)
        if (callback) callback();
}

void ItemController::AddCompleteInitItem(const std::string& key, std::function<void()> onComplete) {
    CompleteInitItems.try_emplace(key, std::move(onComplete));
}

// ---------------------------------------------------------------- taking items

void ItemController::ItemGet(engine::GameObject* item, const engine::ObjList& delobj, bool openWin) {
    if (!item) {
        log("ItemGet", "（例外）'item'がNULLです。");
        return;
    }
    const std::string name = item->name();
    if (isThutorial_bottle == 9 && name == "item_bottle" && isThutorial_syokai != 9)
        startRoutine(
            tutorialAfterPause(&GameController::TutotialShow2, kBottleKey, &ItemController::isThutorial_bottle));
    if (isThutorial_syokai == 9)
        startRoutine(
            tutorialAfterPause(&GameController::TutotialShow, kSyokaiKey, &ItemController::isThutorial_syokai));

    if (openWin) playDecision(world());
    engine::GameObject* button = storeButton(name);
    setAllSlotPictures(itemFocusOffSprite);
    // Not an item of the room, or one already taken or used: nothing else happens.
    if (!button) return;

    // With every slot full the button stays in the store; the close-up still opens.
    if (auto* slot = putIntoFirstEmptySlot(button); slot && openWin) setSlotPicture(slot, itemFocusOnSprite);
    if (openWin) {
        if (gamecontroller) gamecontroller->WindowActiveObj = nullptr;
        ItemFocusObj = button->ref();
        if (upitemcontroller) upitemcontroller->open(name);
    }
    if (queryManager && queryManager->GetObjectData(name) == "NOT_AVAILABLE")
        queryManager->UpdObjectData(name, "AVAILABLE");
    for (const auto& obj : delobj)
        if (auto* o = obj.get()) world().destroy(o);
    if (screencontroller && screencontroller->isMoveBtnEnable) screencontroller->MoveBtnInit();
}

void ItemController::ItemGet(const std::string& name, const engine::ObjList& delobj, bool openWin) {
    engine::GameObject* carrier = createItemWithName(name);
    ItemGet(carrier, delobj, openWin);
    if (carrier) world().destroy(carrier);
}

engine::Routine ItemController::tutorialAfterPause(void (GameController::*show)(), std::string key,
                                                   int ItemController::*flag) {
    co_await engine::waitSeconds(0.2);
    if (auto* game = gamecontroller.get()) (game->*show)();
    if (auto& prefs = world().services().prefs) prefs->setInt(key, 1);
    this->*flag = 1;
}

void ItemController::ItemGetWithoutDestroy(engine::GameObject* item) {
    if (!item) return;
    playDecision(world());
    putIntoFirstEmptySlot(storeButton(item->name()));
    if (gamecontroller) gamecontroller->WindowActiveObj = nullptr;
}

void ItemController::ItemGetWithoutUpWindow(engine::GameObject* item) {
    if (!item) return;
    engine::Log::write("item === " + item->name());
    playDecision(world());
    putIntoFirstEmptySlot(storeButton(item->name()));
}

void ItemController::ItemGetOnStart(const std::string& name) {
    if (name.empty()) return;
    putIntoFirstEmptySlot(storeButton(name));
}

engine::GameObject* ItemController::createItemWithName(const std::string& name) {
    if (name.empty()) return nullptr;
    return world().createObject(name);
}

// ---------------------------------------------------------------- the slot cycle

void ItemController::ItemUse(engine::GameObject* obj) {
    if (!obj) return;
    setAllSlotPictures(itemFocusOffSprite);
    engine::GameObject* closeUps = UpItem ? UpItem->findChild("Hiddens") : nullptr;
    engine::GameObject* target = closeUps ? closeUps->findChild(obj->name()) : nullptr;

    engine::GameObject* slot = obj->parent();
    const int index = slotIndexOf(slot);
    if (index < 0) return;  // still in the store
    StatMake(slot);
    SlotFlags& flags = isItem_Stat[index];
    if (!flags.selected && !flags.opened) {
        flags.selected = true;
        setSlotPicture(slot, itemFocusOnSprite);
        ItemFocusObj = obj->ref();
    } else if (!flags.opened) {
        flags.selected = false;
        flags.opened = true;
        setSlotPicture(slot, itemFocusOnSprite);
        if (target && upitemcontroller) upitemcontroller->open(target->name());
    } else {
        setSlotPicture(slot, itemFocusOffSprite);
        flags = {};
        ItemFocusObj = nullptr;
    }
}

void ItemController::StatMake(engine::GameObject* obj) {
    if (!obj) return;
    for (int k = 0; k < kSlotCount; ++k) {
        if (obj->name() != slotName(k)) continue;
        for (int other = 0; other < kSlotCount; ++other)
            if (other != k) isItem_Stat[other] = {};
        return;
    }
}

// ---------------------------------------------------------------- using items

void ItemController::endUse(engine::GameObject* obj) {
    playDecision(world());
    if (engine::GameObject* slot = obj->parent(); slotIndexOf(slot) >= 0) setSlotPicture(slot, itemFocusOffSprite);
    clearAllFlags();
}

void ItemController::ItemUsed(engine::GameObject* obj) {
    if (!obj) {
        log("ItemUsed", "（例外）'obj'がNULLです。");
        return;
    }
    endUse(obj);
    engine::GameObject* slot = obj->parent();
    obj->setParent(nullptr);
    world().destroy(obj);
    showEmpty(slot);
    setAllSlotPictures(itemFocusOffSprite);
}

void ItemController::TakeOut(engine::GameObject* icon) {
    if (!icon) return;
    engine::GameObject* slot = icon->parent();
    if (const int index = slotIndexOf(slot); index >= 0) isItem_Stat[index] = {};
    if (ItemFocusObj.get() == icon) ItemFocusObj = nullptr;
    icon->setParent(nullptr);
    world().destroy(icon);
    showEmpty(slot);
}

void ItemController::ItemUsedWithoutConsume(engine::GameObject* obj) {
    if (!obj) {
        log("ItemUsedWithoutConsume", "（例外）'obj'がNULLです。");
        return;
    }
    endUse(obj);
}

void ItemController::ItemUsedWithoutDestroy(engine::GameObject* obj) {
    if (!obj) {
        log("ItemUsedWithoutDestroy", "（例外）'obj'がNULLです。");
        return;
    }
    endUse(obj);
    if (auto* store = Hiddenbox.get()) {
        engine::GameObject* slot = obj->parent();
        obj->setParent(store);
        obj->setPosition(store->position());
        showEmpty(slot);
    }
}

// ---------------------------------------------------------------- queries

engine::GameObject* ItemController::getItemInfoWithName(const std::string* objname, int index) {
    if (!objname) return nullptr;
    std::vector<engine::GameObject*> found;
    for (const auto& slotRef : ItemBoxs) {
        engine::GameObject* slot = slotRef.get();
        if (!slot || slot->childCount() == 0) continue;
        engine::GameObject* item = slot->child(0);
        const std::string name = item->name().empty() ? "NAME is NULL!" : item->name();
        if (name == *objname) found.push_back(item);
    }
    if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
    return found[index];
}

bool ItemController::checkItemExistWithName(const std::string* objname, int index) {
    return objname && getItemInfoWithName(objname, index);
}

void ItemController::ItemAllInteractableNO() {
    for (const auto& slot : ItemBoxs) {
        if (!slot) continue;
        for (const auto& child : slot->children())
            if (auto* button = child->getComponent<engine::Button>()) button->interactable = false;
    }
}

void ItemController::ItemAllInteractableYES() {
    for (const auto& slot : ItemBoxs) {
        if (!slot) continue;
        for (const auto& child : slot->children())
            if (auto* button = child->getComponent<engine::Button>()) button->interactable = true;
    }
}

void ItemController::SetOpacity(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

// The game controller still calls these from its stage-clear controls; the item box has no
// windows or close button of its own any more, so there is nothing for them to do.
void ItemController::UpWindowOpen(engine::GameObject*) {}
void ItemController::UpWindowClose() {}
void ItemController::hiddenCloseButton() {}
void ItemController::showCloseButton() {}

// ---------------------------------------------------------------- slots

int ItemController::slotIndexOf(const engine::GameObject* slot) const {
    if (!slot) return -1;
    for (int i = 0; i < kSlotCount; ++i)
        if (ItemBoxs[i].get() == slot) return i;
    return -1;
}

engine::GameObject* ItemController::firstEmptySlot() const {
    for (const auto& slot : ItemBoxs)
        if (slot && slot->childCount() == 0) return slot.get();
    return nullptr;
}

engine::GameObject* ItemController::storeButton(const std::string& name) const {
    return Hiddenbox ? Hiddenbox->findChild(name) : nullptr;
}

engine::GameObject* ItemController::putIntoFirstEmptySlot(engine::GameObject* button) {
    engine::GameObject* slot = button ? firstEmptySlot() : nullptr;
    if (!slot) return nullptr;
    button->setParent(slot);
    button->setLocalPosition({0, 0, 0});
    SetOpacity(slot->getComponent<engine::Image>(), 1);
    return slot;
}

void ItemController::showEmpty(engine::GameObject* slot) {
    const int index = slotIndexOf(slot);
    if (index < 0 || slot->childCount() > 0) return;
    setSlotPicture(slot, itemFocusOffSprite);
    SetOpacity(slot->getComponent<engine::Image>(), emptyOpacity_[index]);
}

void ItemController::setSlotPicture(engine::GameObject* slot, const std::string& sprite) {
    if (!slot) return;
    if (auto* image = slot->getComponent<engine::Image>()) image->sprite = sprite;
}

void ItemController::setAllSlotPictures(const std::string& sprite) {
    for (const auto& slot : ItemBoxs) setSlotPicture(slot.get(), sprite);
}

void ItemController::clearAllFlags() { isItem_Stat.fill({}); }

namespace {
const engine::ClassRegistration<ItemController> reg("ItemController", "Component", [](auto& c) {
    c.inject("queryManager", &ItemController::queryManager, "QueryManager");
    c.inject("gamecontroller", &ItemController::gamecontroller, "gameController");
    c.field("Hiddenbox", &ItemController::Hiddenbox);
    c.field("itemFocusOnSprite", &ItemController::itemFocusOnSprite);
    c.field("itemFocusOffSprite", &ItemController::itemFocusOffSprite);
    c.field("box0", &ItemController::box0);
    c.field("box1", &ItemController::box1);
    c.field("box2", &ItemController::box2);
    c.field("box3", &ItemController::box3);
    c.field("box4", &ItemController::box4);
    c.field("box5", &ItemController::box5);
    c.field("box6", &ItemController::box6);
    c.field("box7", &ItemController::box7);
    c.field("box8", &ItemController::box8);
    c.field("box9", &ItemController::box9);
    c.field("box10", &ItemController::box10);
    c.field("box11", &ItemController::box11);
    c.field("ItemFocusObj", &ItemController::ItemFocusObj);
    c.field("isCompleteInit", &ItemController::isCompleteInit);
});
}  // namespace
