// What every item script has: the references it is handed when the scene starts, and the
// look-ups in the windows, the room and the item box that the items' behaviour is made of.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class UpitemController;
class UpwinController;
class ScreenController;
class QueryManager;

class ItemScriptBase : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<UpitemController> upitemController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<ScreenController> screenController;
    engine::Ref<QueryManager> queryManager;

    // The object at `path` ("window/child/...") in the window container of `area` ("A" ... "G");
    // none when the container or any step of the path is missing.
    engine::GameObject* inWindows(const std::string& area, const std::string& path) const;
    // The child `name` of the screen page at `index` of the screen list; none when missing.
    engine::GameObject* onScreen(size_t index, const std::string& name) const;
    // The child `name` of the first screen page named `screen`; none when missing.
    engine::GameObject* onScreen(const std::string& screen, const std::string& name) const;
    // Every icon of that name held in the item box, in slot order.
    std::vector<engine::GameObject*> slotIcons(const std::string& name) const;
    // The name of the focused item; empty while none is focused.
    std::string focusedItem() const;
    // Whether `partner` is the focused item; any other item but this close-up's own is told
    // that the two don't go together.
    bool partnerFocused(const std::string& partner) const;

    // The stat word of a row; empty without a query layer.
    std::string stat(const std::string& name) const;
    void setStat(const std::string& name, const std::string& word);
    // Puts the item of that name into the box without opening its close-up; `removal` goes with it.
    void takeQuietly(const std::string& name, const engine::ObjList& removal);
    // Takes an icon out of its slot at once (the slot is free again) and destroys it.
    void removeIcon(engine::GameObject* icon);
    // Destroys every object of the list that still exists.
    void destroyAll(const engine::ObjList& objects);

protected:
    // Runs `onTap` on every click of the button on `holder`; a missing holder or button is logged.
    template <class S>
    void listen(engine::GameObject* holder, const std::string& holderName, void (S::*onTap)());
    // The item box, or none with a log entry naming the operation.
    ItemController* items(const char* operation) const;
    void log(const std::string& operation, const std::string& message) const;

private:
    void listenTo(engine::GameObject* holder, const std::string& holderName, std::function<void()> onTap);
};

template <class S>
void ItemScriptBase::listen(engine::GameObject* holder, const std::string& holderName, void (S::*onTap)()) {
    listenTo(holder, holderName, [self = refAs<S>(), onTap] {
        if (S* script = self.get()) (script->*onTap)();
    });
}
