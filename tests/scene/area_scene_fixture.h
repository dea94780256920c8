// A small room scene built in code for the area controller tests: a save seeded with a few
// rows, the screen strip with its pages, the zoom-window layer with its containers, the item
// close-up layer, the item box and the controllers, wired as the scene's bindings would be.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/sqlite_database.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_snap.h"
#include "platform/world.h"
#include "scene/abcdefg.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"
#include "support/test_world.h"

namespace area_test {

struct Row {
    std::string name;
    std::string stat;
    std::string section;
    std::string action;
};

class AreaScene {
public:
    testing_support::TestWorld w;
    QueryManager* query = nullptr;
    engine::GameObject* screen = nullptr;
    engine::GameObject* pages = nullptr;
    engine::GameObject* evacuation = nullptr;
    engine::GameObject* ui = nullptr;
    engine::GameObject* upWindow = nullptr;
    engine::GameObject* show = nullptr;
    engine::GameObject* hiddens = nullptr;
    engine::GameObject* upItem = nullptr;
    engine::GameObject* hiddenbox = nullptr;
    ScreenController* screens = nullptr;
    UpwinController* upwin = nullptr;
    UpitemController* upitem = nullptr;
    ItemController* items = nullptr;

    explicit AreaScene(const std::vector<Row>& rows) {
        // The tutorials of a first take are not what these tests look at.
        w->services().prefs->setInt("THUTORIAL_SYOKAI", 1);
        w->services().prefs->setInt("THUTORIAL_BOTTLE", 1);
        w->createObject("EventSystem")->addComponent<engine::EventSystem>();
        query = w->createObject("DB")->addComponent<QueryManager>();
        query->dbManager->CreateTable<ObjectDataSource>();
        query->dbManager->CreateTable<ProgressDataSource>();
        for (const auto& r : rows)
            query->dbManager->Execute(
                "INSERT INTO ObjectDataSource (name, stat, section_data, action_data) VALUES (?, ?, ?, ?)", r.name,
                r.stat, r.section, r.action);

        screen = w->createObject("Screen");
        pages = w->createObject("Pages", screen);
        evacuation = w->createObject("Evacuation", screen);
        screen->addComponent<engine::ScrollRect>()->content = pages->ref();

        ui = w->createObject("UI");
        upWindow = w->createObject("UpWindow", ui);
        show = w->createObject("Show", upWindow);
        hiddens = w->createObject("Hiddens", upWindow);
        for (const char* area : {"A", "B", "C", "D", "E", "F", "G"})
            w->createObject(std::string("Win") + area, hiddens);
        w->createObject("Back", upWindow)->addComponent<engine::Button>();
        upItem = w->createObject("UpItem", ui);
        for (const char* part : {"Show", "Hiddens", "Close"}) w->createObject(part, upItem);
        auto* itembox = w->createObject("Itembox", ui);
        itembox->setLocalPosition({0, -520, 0});  // below the cells of `tappable`
        for (int i = 0; i < 12; ++i) w->createObject("box" + std::to_string(i), itembox)->addComponent<engine::Image>();
        hiddenbox = w->createObject("Hiddenbox", ui);
        hiddenbox->setActive(false);

        auto* controller = w->createObject("Controller");
        screens = w->createObject("ScreenController", controller)->addComponent<ScreenController>();
        upwin = w->createObject("UpwinController", controller)->addComponent<UpwinController>();
        upitem = w->createObject("UpitemController", controller)->addComponent<UpitemController>();
        items = w->createObject("ItemController", controller)->addComponent<ItemController>();
        screens->Screen = screen->ref();
        upwin->UpWindow = upWindow->ref();
        upwin->UpItem = upItem->ref();
        upwin->screenController = screens->refAs<ScreenController>();
        wire(*upitem);
        items->queryManager = query->refAs<QueryManager>();
        items->Hiddenbox = hiddenbox->ref();
    }

    // A screen page carrying its area controller, bound as the scene's bindings would.
    template <class Area>
    Area* page(const std::string& name, bool active = true) {
        auto* p = w->createObject(name, pages);
        p->setActive(active);
        auto* area = p->addComponent<Area>();
        wire(*area);
        screens->settings.push_back({p->ref(), name, ""});
        return area;
    }

    void wire(ABCDEFG& c) {
        c.queryManager = query->refAs<QueryManager>();
        c.Screen = screen->ref();
        c.UpWindow = upWindow->ref();
        c.UpItem = upItem->ref();
        c.upwinController = upwin->refAs<UpwinController>();
        c.itemController = items->refAs<ItemController>();
        c.upitemController = upitem->refAs<UpitemController>();
        c.screenController = screens->refAs<ScreenController>();
    }

    engine::GameObject* container(const std::string& area) { return hiddens->findChild("Win" + area); }

    // A plain object (no picture: it is never hit itself).
    engine::GameObject* holder(const std::string& name, engine::GameObject* parent) {
        return w->createObject(name, parent);
    }

    // A tappable object with a picture, each in a cell of its own so that no two overlap,
    // wherever the strip or the window stack moves them.
    engine::GameObject* tappable(const std::string& name, engine::GameObject* parent) {
        auto* o = w->createObject(name, parent);
        o->addComponent<engine::Image>();
        const int cell = cells_++;
        o->setLocalPosition(
            {-275.0f + 110.0f * static_cast<float>(cell % 6), 500.0f - 110.0f * static_cast<float>(cell / 6), 0});
        return o;
    }

    // An item button in the store.
    engine::GameObject* item(const std::string& name) {
        auto* o = w->createObject(name, hiddenbox);
        o->addComponent<engine::Image>();
        o->addComponent<engine::Button>();
        return o;
    }

    // Start-up of every controller; the window stack then shows the windows of `area`.
    void start(const std::string& area = "A") {
        w.frames(1);
        upwin->setCurrentScreen(area);
        w.clearLog();
    }

    void tap(engine::GameObject* o) {
        const engine::Vec3 p = o->position();
        w->pointerDown({p.x, p.y});
        w->pointerUp({p.x, p.y});
    }

    size_t count(const std::string& entry) { return static_cast<size_t>(w.countEntry(entry)); }
    // The entries that start with `prefix`, in order.
    std::vector<std::string> entries(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& e : w.entries())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    static size_t triggers(const engine::GameObject* o) { return o->getComponents<engine::EventTrigger>().size(); }

private:
    int cells_ = 0;
};

}  // namespace area_test
