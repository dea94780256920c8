// What the older lock windows of the terrace, the beach and the restaurant share, each lock
// being a script of its own without the common lock base: the controllers, the restore of the
// solved look once the window stack and the item box are ready, the window swap, the delete
// list, the stat words and the icons in the item box.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"
#include "puzzles/base/clear_conditions.h"

class ItemController;
class QueryManager;
class UpwinController;

class StandaloneLock : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    ClearConditions conditions;

    // At area start, with the stored stat word of the window's row; empty: nothing.
    void Init(const std::string& param);
    // The lock is solved: its effect on the room.
    virtual void _Inputbox_success() = 0;

    // Every object of the delete list named `src` is named `dst`; then `renameObject` takes
    // `src`, so the window stack opens it for the next request of that name.
    void replaceEntrance(const std::string& src, const std::string& dst, engine::GameObject* renameObject);
    // Destroys every present object of the delete list; the list keeps its entries.
    void dispose();

    const std::string& scriptName() const { return scriptName_; }
    const std::string& windowName() const { return windowName_; }

protected:
    // `windowName` is the lock window in the scene; its row is the name without the "w_".
    StandaloneLock(std::string scriptName, std::string windowName);

    // Brings back the solved look from the stored stat word.
    virtual void restore(const std::string& stat) = 0;
    // The delete list, whatever the scene calls it.
    virtual engine::ObjList& deleteList() = 0;

    // The row of this lock's window.
    std::string row() const;
    std::string statOf(const std::string& name) const;
    void setStat(const std::string& name, const std::string& word) const;
    // Adds the icon of every item-box slot that holds `item` to the delete list.
    void addHeldItems(const std::string& item);
    // The log lines of a solved lock; `announce` puts "正解" before them.
    void logSolved(bool announce) const;
    void playSE(const std::string& name);

    // The controllers, or none with a log entry naming the operation.
    UpwinController* windows(const char* operation) const;
    ItemController* items(const char* operation) const;
    void log(const std::string& operation, const std::string& message) const;

private:
    std::string scriptName_;
    std::string windowName_;
};
