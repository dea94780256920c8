// A room for the lock windows that carry their own copies of the lock mechanics: the real
// window stack, item box and close-up controller over a save in a temporary database, the
// lock windows built in code as the scene file builds them, and a relaunch that keeps the save
// and nothing else.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/singleton.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/base/standalone_lock.h"
#include "scene/area_scene_fixture.h"
#include "sound/sound_manager.h"

namespace lock_test {

using area_test::AreaScene;
using area_test::Row;
using Names = std::vector<std::string>;

class LockRoom : public ::testing::Test {
protected:
    std::unique_ptr<AreaScene> s;
    SoundManager* sound = nullptr;

    void build(const std::vector<Row>& rows) {
        s.reset();  // one engine at a time
        s = std::make_unique<AreaScene>(rows);
        prepareServices();
        sound = Singleton<SoundManager>::Instance(*s->w);
        // Held effects stay queued where the test can read them.
        sound->isPause = true;
    }

    // What a test adds to the engine's services before the sound service wakes.
    virtual void prepareServices() {}

    // The save as it is now: what survives a relaunch.
    std::vector<Row> saved() const {
        std::vector<Row> rows;
        for (const auto& r : s->query->GetObjectWithNone())
            rows.push_back({r.name, r.stat, r.section_data, r.action_data});
        return rows;
    }
    // A fresh engine over the same save; `room` builds the scene again.
    void relaunch(const std::function<void()>& room) {
        build(saved());
        room();
    }

    // Starts the room; `held` are the items the close-ups put back into the box at start-up,
    // as soon as the item box is ready and so before any lock restores its look.
    void start(const std::string& area, const Names& held = {}) {
        auto hold = [this, held] {
            for (const auto& item : held) s->items->ItemGetOnStart(item);
        };
        if (s->items->isCompleteInit) hold();
        else s->items->AddCompleteInitItem("held", hold);
        s->start(area);
        s->w.frames(2);
    }

    // The controllers a lock script receives from the scene's bindings.
    template <class Script>
    void wire(Script& lock) {
        lock.queryManager = s->query->refAs<QueryManager>();
        lock.upwinController = s->upwin->refAs<UpwinController>();
        lock.itemController = s->items->refAs<ItemController>();
        if constexpr (requires { lock.screenController; })
            lock.screenController = s->screens->refAs<ScreenController>();
        if constexpr (requires { lock.upitemController; }) lock.upitemController = s->upitem->refAs<UpitemController>();
    }

    // A lock window in the area's container, still inactive so that its scripts can be wired
    // before they first become active.
    engine::GameObject* window(const std::string& area, const std::string& name) {
        auto* w = s->holder(name, s->container(area));
        w->setActive(false);
        return w;
    }
    // A tappable button.
    engine::GameObject* button(const std::string& name, engine::GameObject* parent) {
        auto* b = s->tappable(name, parent);
        b->addComponent<engine::Button>();
        return b;
    }
    // A picture that is not a hit target, hidden or shown.
    engine::GameObject* picture(const std::string& name, engine::GameObject* parent, bool shown) {
        auto* p = s->holder(name, parent);
        p->addComponent<engine::Image>()->raycastTarget = false;
        p->setActive(shown);
        return p;
    }

    void tap(engine::GameObject* o, int times = 1) {
        for (int i = 0; i < times; ++i) s->tap(o);
    }
    // Taps slot k of a lock window, `times` times.
    void tapSlot(engine::Component* lock, int k, int times = 1) {
        tap(lock->gameObject()->findChild("input" + std::to_string(k)), times);
    }
    // Slot k tapped as often as the row's value k.
    void enter(engine::Component* lock, const std::vector<int>& row) {
        for (size_t i = 0; i < row.size(); ++i) tapSlot(lock, static_cast<int>(i) + 1, row[i]);
    }

    std::string stat(const std::string& name) { return s->query->GetObjectData(name); }
    void setStat(const std::string& name, const std::string& word) {
        s->query->dbManager->Execute("UPDATE ObjectDataSource SET stat = ? WHERE name = ?", word, name);
    }
    bool requested(const std::string& effect) const {
        const auto& queue = sound->seRequestQueue;
        return std::find(queue.begin(), queue.end(), effect) != queue.end();
    }
    engine::GameObject* shown() { return s->show->childCount() == 1 ? s->show->child(0) : nullptr; }
    const Names& stack() { return s->upwin->LIFO; }
    // The slot holding the item, or -1.
    int slotOf(const std::string& item) {
        for (int i = 0; i < 12; ++i)
            if (s->ui->find("Itembox/box" + std::to_string(i) + "/" + item)) return i;
        return -1;
    }
    engine::GameObject* held(const std::string& item) {
        const int slot = slotOf(item);
        return slot < 0 ? nullptr : s->ui->find("Itembox/box" + std::to_string(slot) + "/" + item);
    }
    // Selects a held item, as the first tap on its slot does.
    void select(const std::string& item) { s->items->ItemUse(held(item)); }
};

}  // namespace lock_test
