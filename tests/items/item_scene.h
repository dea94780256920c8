// The small room of the scene-core tests, with what the item scripts need on top: close-up
// objects in the close-up layer, scripts wired to the controllers before they wake (as the
// scene's bindings are), and a look into the item box.
#pragma once
#include <string>
#include <vector>

#include "items/item_script_base.h"
#include "scene/area_scene_fixture.h"

namespace item_test {

class ItemScene : public area_test::AreaScene {
public:
    explicit ItemScene(const std::vector<area_test::Row>& rows) : AreaScene(rows) {
        // Off screen, as in the game scene: only the close-up in "Show" can be tapped.
        closeUps()->setLocalPosition({2400, 0, 0});
    }

    engine::GameObject* closeUps() { return upItem->findChild("Hiddens"); }

    // Attaches the script class `className` to `o`, its references filled before it wakes.
    engine::Component* script(engine::GameObject* o, const std::string& className) {
        const bool active = o->activeSelf();
        o->setActive(false);
        engine::Component* c = o->addComponent(className);
        if (auto* item = dynamic_cast<ItemScriptBase*>(c)) {
            item->itemController = items->refAs<ItemController>();
            item->upitemController = upitem->refAs<UpitemController>();
            item->upwinController = upwin->refAs<UpwinController>();
            item->screenController = screens->refAs<ScreenController>();
            item->queryManager = query->refAs<QueryManager>();
        }
        o->setActive(active);
        return c;
    }
    template <class T>
    T* script(engine::GameObject* o, const std::string& className) {
        return dynamic_cast<T*>(script(o, className));
    }

    // A close-up object carrying the script of its name. It is a picture (so it can be tapped
    // when shown); `withButton` gives it a button of its own.
    engine::GameObject* closeUp(const std::string& name, bool withButton = false) {
        auto* o = w->createObject(name, closeUps());
        o->addComponent<engine::Image>();
        if (withButton) o->addComponent<engine::Button>();
        return o;
    }
    // The close-up's hit area "atari", a button.
    engine::GameObject* atari(engine::GameObject* closeUpObject) {
        auto* o = tappable("atari", closeUpObject);
        o->addComponent<engine::Button>();
        return o;
    }

    // The names of the held items, in slot order.
    std::vector<std::string> held() const {
        std::vector<std::string> names;
        for (const auto& slot : items->ItemBoxs)
            for (const auto& icon : slot->children())
                if (!icon->isDestroyed()) names.push_back(icon->name());
        return names;
    }
    // The slot holding the icon of that name; none when it is not held.
    engine::GameObject* slotOf(const std::string& name) const {
        for (const auto& slot : items->ItemBoxs)
            if (slot->findChild(name)) return slot.get();
        return nullptr;
    }
    // Selects a held item as a first tap on its slot does.
    void select(const std::string& name) {
        if (auto* slot = slotOf(name)) slot->findChild(name)->getComponent<engine::Button>()->click();
    }
    std::string stat(const std::string& name) { return query->GetObjectData(name); }
    std::string focused() const { return items->ItemFocusObj ? items->ItemFocusObj->name() : std::string(); }
};

}  // namespace item_test
