// The item box: twelve slots under "UI/Itembox", the store of item buttons not yet taken,
// the focus on one item, the select / open / deselect cycle of a slot and the first-time
// tutorials.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class QueryManager;
class GameController;
class ScreenController;
class UpitemController;
namespace engine {
class Image;
}

class ItemController : public engine::Component {
public:
    engine::Ref<QueryManager> queryManager;
    engine::ObjRef Hiddenbox;
    engine::Ref<GameController> gamecontroller;
    engine::Ref<ScreenController> screencontroller;
    engine::Ref<UpitemController> upitemcontroller;
    engine::ObjRef ContorollerObject;
    engine::ObjRef UI, UpItem;
    std::string itemFocusOnSprite, itemFocusOffSprite;
    engine::ObjRef ItemFocusObj;
    engine::ObjRef box0, box1, box2, box3, box4, box5, box6, box7, box8, box9, box10, box11;
    struct SlotFlags {
        bool selected = false;
        bool opened = false;
    };
    std::array<SlotFlags, 12> isItem_Stat;  // isItem1_Stat ... isItem12_Stat
    int isThutorial_syokai = 9;
    int isThutorial_bottle = 9;
    std::array<engine::ObjRef, 12> ItemBoxs;
    std::map<std::string, std::function<void()>> CompleteInitItems;
    bool isCompleteInit = false;

    void Start() override;
    void InitItem();
    void ItemGet(engine::GameObject* item, const engine::ObjList& delobj, bool openWin);
    void ItemGet(const std::string& name, const engine::ObjList& delobj, bool openWin);
    void ItemUse(engine::GameObject* obj);
    void StatMake(engine::GameObject* obj);
    void ItemUsed(engine::GameObject* obj);
    void ItemUsedWithoutConsume(engine::GameObject* obj);
    void ItemUsedWithoutDestroy(engine::GameObject* obj);
    // An item icon leaves its slot for good (used up in a combination): it is destroyed, its
    // slot looks empty again and a selection of it ends.
    void TakeOut(engine::GameObject* icon);
    void ItemGetWithoutDestroy(engine::GameObject* item);
    void ItemGetWithoutUpWindow(engine::GameObject* item);
    void ItemGetOnStart(const std::string& name);
    engine::GameObject* createItemWithName(const std::string& name);
    engine::GameObject* getItemInfoWithName(const std::string* objname, int index);
    bool checkItemExistWithName(const std::string* objname, int index);
    void ItemAllInteractableNO();
    void ItemAllInteractableYES();
    void AddCompleteInitItem(const std::string& key, std::function<void()> onComplete);
    void SetOpacity(engine::Image* image, float alpha);
    void UpWindowOpen(engine::GameObject* obj);
    void UpWindowClose();
    void hiddenCloseButton();
    void showCloseButton();

private:
    // Shows a first-time tutorial after a short pause and remembers it in the preference `key`.
    engine::Routine tutorialAfterPause(void (GameController::*show)(), std::string key, int ItemController::*flag);
    // The slot index 0 ... 11 of a slot object, or -1.
    int slotIndexOf(const engine::GameObject* slot) const;
    engine::GameObject* firstEmptySlot() const;
    // The button of that name still in the store, or none.
    engine::GameObject* storeButton(const std::string& name) const;
    // Moves a store button into the first empty slot; the slot, or none (no button, or the box is full).
    engine::GameObject* putIntoFirstEmptySlot(engine::GameObject* button);
    void setSlotPicture(engine::GameObject* slot, const std::string& sprite);
    void setAllSlotPictures(const std::string& sprite);
    void clearAllFlags();
    // The slot picture of `obj`'s slot off, every flag cleared: the end of any use.
    void endUse(engine::GameObject* obj);
    // Gives a slot that no longer holds an item the look of an empty one.
    void showEmpty(engine::GameObject* slot);
    // The opacity each slot has in the scene while empty; a held item raises it to 1.
    std::array<float, 12> emptyOpacity_{};
};
