// The common base of the item-use gimmicks: a tap checks the item selected in the item box
// against the gimmick's target item, consumes it and lets the gimmick change the room; at area
// start the stored stat word rebuilds the room once the window stack and the item box are ready.
//
// The free helpers below are the mechanics that the standalone item targets, hit zones and
// scenery scripts share with the gimmicks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;
class ScreenController;

namespace gimmick {

// Room log entries: script + "/" + operation + ": " + message (the message carries its marker).
void log(const std::string& script, const std::string& operation, const std::string& message);

// The item selected in the item box, or none.
engine::GameObject* focusedItem(const ItemController* items);
bool isFocused(const ItemController* items, const std::string& itemName);
// The item object of that name held in a slot of the item box: the first slot holding it, or
// the last one when `last`; none when no slot holds it.
engine::GameObject* heldItem(const ItemController* items, const std::string& itemName, bool last = false);

// The window swap: every entry of `list` named `src` is named `dst`; then `renameObject`, if
// present, takes the name `src`, so the window stack opens it for the next request of `src`.
void swapNames(const engine::ObjList& list, const std::string& src, const std::string& dst,
               engine::GameObject* renameObject);
// Destroys every present entry; the list keeps its entries, which then read as none.
void destroyAll(engine::World& world, const engine::ObjList& list);
// Appends `obj` (none included: an empty entry) unless that object is in the list already.
void addEntry(engine::ObjList& list, engine::GameObject* obj);

// The child of the first screen of that name ("A" ... "G"), or none.
engine::GameObject* screenChild(const ScreenController* screens, const std::string& screen, const std::string& child);

// Writes a stat word; without the query layer the write is logged and skipped.
void writeStat(QueryManager* queryManager, const std::string& script, const std::string& key, const std::string& value);

// Binds the taps of `source`'s button to `handler` of `script`; false (logged) when `source` is
// none or has no button. The listener holds the script weakly.
template <class T>
bool bindTap(T& script, engine::GameObject* source, void (T::*handler)(), const std::string& scriptName,
             const std::string& sourceName) {
    engine::Button* button = source ? source->getComponent<engine::Button>() : nullptr;
    if (!button) {
        log(scriptName, "Awake", "（例外）「" + sourceName + "」にButtonがないため、タップを受け付けられません。");
        return false;
    }
    button->addListener([self = script.template refAs<T>(), handler] {
        if (T* s = self.get()) (s->*handler)();
    });
    return true;
}

}  // namespace gimmick

class w_item_use_common : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<ScreenController> screenController;
    // The item object consumed by the last successful Check.
    engine::ObjRef box_item;
    engine::ObjList Delobjctes;
    // The window that takes over this window's name.
    engine::ObjRef w_open;
    // The gimmick is done: a tap only runs Skip().
    bool isSkip = false;
    // How a tap without an item is answered (set in the scene): a lock shakes and rattles;
    // anything else shows `lookText`, a short line about what the player sees.
    bool isLock = false;
    std::string lookText;

    // The script's own class name: the stat row of setWinState is derived from it. `tapChild`
    // names the child whose button is tapped; empty: the object's own button.
    w_item_use_common(std::string scriptName, std::string tapChild = "")
        : scriptName_(std::move(scriptName)), tapChild_(std::move(tapChild)) {}

    // When first active: the taps of the object's (or the named child's) button run Check().
    void Awake() override;

    virtual void Check();
    virtual void Checks();
    virtual void InitTask(const std::string& stat) = 0;
    virtual std::string TargetItemName() = 0;
    virtual void Skip() = 0;
    virtual void Select() = 0;
    virtual void NotSelect() = 0;
    virtual void Exception() = 0;
    virtual void Dependencies() = 0;
    virtual std::vector<std::string> TargetItemNames() { return {}; }

    // At area start with the stored stat word; empty: nothing.
    void Init(const std::string& param);
    void replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject);
    void dispose();
    // The stat word of the row named like this script without "w_".
    void setWinState(const std::string& state);
    // The stat word of the target item.
    void setItemState(const std::string& state);

    const std::string& scriptName() const { return scriptName_; }

protected:
    // The window stack, or none with a log entry naming the operation.
    UpwinController* windows(const char* operation) const;
    void log(const std::string& operation, const std::string& message) const;

private:
    // Consumes the selected item, then lets the gimmick act.
    void use(const std::string& itemName);
    // The answers to a tap with no item selected and to one with the wrong item.
    void answerWithoutItem();
    void answerWrongItem();
    engine::GameObject* tapSource() const;

    std::string scriptName_;
    std::string tapChild_;
};
