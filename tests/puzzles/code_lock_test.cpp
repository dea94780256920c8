// The code-lock windows: the shared mechanics of their base (names, stat rows, the wait until
// the window stack and the item box are ready) and each lock's success and restore through
// the real window stack and item box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/singleton.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/base/input_box.h"
#include "puzzles/base/input_box_fish.h"
#include "puzzles/base/input_box_keycase.h"
#include "puzzles/base/input_box_reheater.h"
#include "puzzles/windows/f_lightup_obj.h"
#include "puzzles/windows/w_b_desk_input_box.h"
#include "puzzles/windows/w_d_fish_object_input_box.h"
#include "puzzles/windows/w_e_keycase_input_box.h"
#include "puzzles/windows/w_e_table_receipts_input_box.h"
#include "puzzles/windows/w_e_wall_strage_input_box.h"
#include "puzzles/windows/w_e_wine_cellar_input_box.h"
#include "puzzles/windows/w_f_swich_input_box.h"
#include "puzzles/windows/w_f_wall_switch_input_box.h"
#include "puzzles/windows/w_g_reheater_input_box.h"
#include "scene/area_scene_fixture.h"
#include "sound/sound_manager.h"

using area_test::AreaScene;
using area_test::Row;
using Names = std::vector<std::string>;

namespace {

// The line a lock logs each time it finds the window stack or the item box not ready. Counting its
// entries therefore counts the checks.
const char* const kNotReady = "「upwinController.windowOK」, 「itemController.isCompleteInit」 未完了";

// ---------------------------------------------------------------- the base on plain objects

class LockBaseTest : public ::testing::Test {
protected:
    // Holds a world with a database and the two controllers but no scene, so the locks' base can
    // be tried without slots, pages or taps.
    testing_support::TestWorld w;
    QueryManager* db = nullptr;
    UpwinController* upwin = nullptr;
    ItemController* items = nullptr;

    void SetUp() override {
        db = w->createObject("DB")->addComponent<QueryManager>();
        db->dbManager->CreateTable<ObjectDataSource>();
        db->dbManager->CreateTable<ProgressDataSource>();
        // Never started: the tests decide when they report ready.
        auto* controllers = w->createObject("Controllers");
        // Switched off before the components are added, because on an active object they would
        // come to life as they are attached.
        controllers->setActive(false);
        upwin = controllers->addComponent<UpwinController>();
        items = controllers->addComponent<ItemController>();
    }

    // Adds the row that a lock's setState updates and GetObjectData reads. A test that looks at a
    // lock's stat has to add it first.
    void row(const std::string& name, const std::string& stat) {
        db->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, ?)", name, stat);
    }

    // The script named `className` on a window of the same name, without a widget.
    w_input_box_common* script(const std::string& className) {
        // The component is created from its class name, so a script that is not registered, or
        // does not derive from the common base, comes back as null. The object stays off until the
        // three controllers are set, because the script may use them as soon as it wakes.
        auto* o = w->createObject(className);
        o->setActive(false);
        auto* c = dynamic_cast<w_input_box_common*>(o->addComponent(className));
        if (!c) return nullptr;
        c->queryManager = db->refAs<QueryManager>();
        c->upwinController = upwin->refAs<UpwinController>();
        c->itemController = items->refAs<ItemController>();
        o->setActive(true);
        return c;
    }
};

TEST_F(LockBaseTest, EachScriptDerivesItsStatRowAndWindowNameFromItsClassName) {
    struct Case {
        const char* script;
        const char* statRow;
        const char* window;
    };
    // The stat row is the class name without "w_", and the window is the class name without
    // "_input_box": w_b_desk_input_box gives b_desk_input_box and w_b_desk.
    const Case cases[] = {
        {"w_b_desk_input_box", "b_desk_input_box", "w_b_desk"},
        {"w_d_fish_object_input_box", "d_fish_object_input_box", "w_d_fish_object"},
        {"w_e_keycase_input_box", "e_keycase_input_box", "w_e_keycase"},
        {"w_e_table_receipts_input_box", "e_table_receipts_input_box", "w_e_table_receipts"},
        {"w_e_wall_strage_input_box", "e_wall_strage_input_box", "w_e_wall_strage"},
        {"w_e_wine_cellar_input_box", "e_wine_cellar_input_box", "w_e_wine_cellar"},
        {"w_f_swich_input_box", "f_swich_input_box", "w_f_swich"},
        {"w_f_wall_switch_input_box", "f_wall_switch_input_box", "w_f_wall_switch"},
        {"w_g_reheater_input_box", "g_reheater_input_box", "w_g_reheater"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        row(c.statRow, "NOT_OPEN");
        auto* lock = script(c.script);
        ASSERT_NE(lock, nullptr) << "registered under its class name";
        lock->setState("OPEN");
        EXPECT_EQ(db->GetObjectData(c.statRow), "OPEN");

        // The swap is a change of names: the closed window becomes "..._close" and the open one
        // takes over its old name. Code that asks for the window by name then gets the open one
        // without knowing about the lock.
        auto* closed = w->createObject(c.window);
        auto* open = w->createObject(std::string(c.window) + "_open");
        lock->Delobjctes = {closed->ref()};
        lock->w_open = open->ref();
        lock->replaceWinObj();
        EXPECT_EQ(closed->name(), std::string(c.window) + "_close");
        EXPECT_EQ(open->name(), c.window);
    }
}

TEST_F(LockBaseTest, ReplaceObjRenamesOnlyMatchingDeleteListEntriesAndToleratesNoReplacement) {
    auto* lock = script("w_e_wall_strage_input_box");
    auto* first = w->createObject("w_e_wall_strage");
    auto* other = w->createObject("w_e_other");
    auto* second = w->createObject("w_e_wall_strage");
    // Two entries share the name and both must change. The one with another name is left alone,
    // and the empty reference between them must be stepped over. The null replacement in the call
    // means that no object takes over the freed name.
    lock->Delobjctes = {first->ref(), other->ref(), engine::ObjRef(), second->ref()};
    lock->replaceObj("w_e_wall_strage", "w_e_wall_strage_close", nullptr);
    EXPECT_EQ(first->name(), "w_e_wall_strage_close");
    EXPECT_EQ(second->name(), "w_e_wall_strage_close");
    EXPECT_EQ(other->name(), "w_e_other");
}

TEST_F(LockBaseTest, DisposeDestroysThePresentEntriesAndKeepsTheList) {
    auto* lock = script("w_b_desk_input_box");
    auto* a = w->createObject("a");
    auto* b = w->createObject("b");
    // Destroyed before it enters the list, so dispose() meets an entry that is already gone next
    // to one that is still there.
    w->destroy(b);
    lock->Delobjctes = {a->ref(), b->ref()};
    lock->dispose();
    // The reference reads as none at once, before any frame has run. The list keeps its two slots,
    // so a second dispose() walks over dead entries without harm.
    EXPECT_FALSE(lock->Delobjctes[0]) << "destroyed entries read as none";
    EXPECT_EQ(lock->Delobjctes.size(), 2u);
    lock->dispose();  // again: nothing left to destroy
    w.frames(1);
    EXPECT_EQ(w->findRoot("a"), nullptr);
}

TEST_F(LockBaseTest, InitWaitsForTheWindowStackAndTheItemBoxCheckingOncePerFrame) {
    row("b_desk_input_box", "OPEN");
    auto* lock = script("w_b_desk_input_box");
    // Kept as a reference and not as a pointer, because the desk is destroyed during the test and
    // only a reference can be asked about it afterwards.
    engine::ObjRef closed = w->createObject("w_b_desk")->ref();
    auto* open = w->createObject("w_b_desk_open");
    lock->Delobjctes = {closed};
    lock->w_open = open->ref();

    // Calls Init by its name with the stat word as argument. The first check is made inside the
    // call, three frames add three more, and two frames with only the window stack ready bring the
    // count to six.
    auto init = engine::callMethod(*lock, "Init", {std::string("OPEN")});
    ASSERT_TRUE(init.ok) << init.error;
    EXPECT_EQ(w.countEntry(kNotReady), 1) << "checked at once";
    w.frames(3);
    EXPECT_EQ(w.countEntry(kNotReady), 4) << "then once per frame";
    upwin->windowOK = true;
    w.frames(2);
    EXPECT_EQ(w.countEntry(kNotReady), 6) << "the item box is not ready yet";
    EXPECT_EQ(open->name(), "w_b_desk_open");

    items->isCompleteInit = true;
    // The first check after both flags are true does the swap and logs nothing, so the count stays
    // at six from here on.
    w.frames(1);
    EXPECT_EQ(open->name(), "w_b_desk");
    EXPECT_FALSE(closed) << "the desk lock disposes of the closed desk";
    w.frames(5);
    EXPECT_EQ(w.countEntry(kNotReady), 6) << "the loop ends once it has run";
}

TEST_F(LockBaseTest, InitWithoutAStatWordDoesNothing) {
    // Both controllers are ready, so the word passed to Init is the only thing that can hold the
    // swap back. An empty word and NOT_OPEN both end it before the first readiness check, which is
    // why nothing is logged.
    upwin->windowOK = true;
    items->isCompleteInit = true;
    auto* lock = script("w_e_table_receipts_input_box");
    auto* open = w->createObject("w_e_table_receipts_open");
    lock->w_open = open->ref();
    ASSERT_TRUE(engine::callMethod(*lock, "Init", {std::string()}).ok);
    ASSERT_TRUE(engine::callMethod(*lock, "Init", {std::string("NOT_OPEN")}).ok);
    w.frames(2);
    EXPECT_EQ(open->name(), "w_e_table_receipts_open");
    EXPECT_FALSE(w.logged(kNotReady));
}

TEST_F(LockBaseTest, TheWidgetIsFoundWhicheverScriptWasAttachedFirst) {
    // The desk lock's clear condition is that the telescope was used, and with this row the widget
    // must read it as met.
    row("item_telescope", "USED");
    for (bool scriptFirst : {true, false}) {
        SCOPED_TRACE(scriptFirst);
        auto* o = w->createObject("w_b_desk_input_box");
        // Kept off while both components are attached, so that neither wakes before the other is
        // there. The order of attaching is then the only difference between the two rounds.
        o->setActive(false);
        InputBox* box = nullptr;
        w_input_box_common* lock = nullptr;
        auto addBox = [&] {
            box = o->addComponent<InputBox>();
            box->queryManager = db->refAs<QueryManager>();
        };
        auto addScript = [&] {
            lock = o->addComponent<w_b_desk_input_box>();
            lock->queryManager = db->refAs<QueryManager>();
        };
        if (scriptFirst) addScript(), addBox();
        else addBox(), addScript();
        o->setActive(true);
        // The four digits of the desk code fill the first slots and the other five of the nine
        // stay zero.
        EXPECT_EQ(box->answers, (std::array<int, 9>{2, 3, 1, 4, 0, 0, 0, 0, 0}));
        EXPECT_TRUE(box->isClearconditions) << "the telescope was used";
        // The sprite names are read only after a frame has run. Index 4 holds a name and index 5
        // is still empty.
        w.frames(1);
        EXPECT_EQ(box->AddressSprites[4], "up_st_07_btn_05");
        EXPECT_EQ(box->AddressSprites[5], "");
    }
}

TEST(LockSceneFile, SetsTheLockFieldsAndTheBindingsFillTheControllers) {
    testing_support::TestWorld w;
    // References starting with "/" are looked up from the scene's root, while "input_disp1" and
    // "blocker" are children of the window that holds the script. The panel, the widget and the
    // glow do not name a QueryManager, so the ones checked below can only come from the
    // installer's binding.
    w.load("Game", R"({"objects":[
        {"name":"DB","components":[{"type":"QueryManager"}]},
        {"name":"Installer","components":[{"type":"ProviderInstaller","QueryManager":"/DB"}]},
        {"name":"WinF","children":[
            {"name":"w_f_wall_object"},
            {"name":"w_f_wall_object_spotlight"},
            {"name":"w_f_swich_input_box",
             "components":[{"type":"InputBox"},
                           {"type":"w_f_swich_input_box","w_open":"/WinF/w_f_wall_object_spotlight",
                            "Delobjctes":["/WinF/w_f_wall_object"],"btndisps":["input_disp1"],
                            "btnsprites":["up_st_11_btn_a_01","up_st_11_btn_a_02"],"blocker":"blocker"}],
             "children":[{"name":"input1","components":[{"type":"Button"},{"type":"Image"}]},
                         {"name":"input_disp1","components":[{"type":"Image","sprite":"up_st_11_btn_a_01"}]},
                         {"name":"blocker","active":false}]}]},
        {"name":"F","children":[{"name":"f_lightup_obj","components":[{"type":"Image"},{"type":"f_lightup_obj"}]}]}]})");
    auto* window = w->findPath("WinF/w_f_swich_input_box");
    ASSERT_NE(window, nullptr);
    auto* panel = window->getComponent<w_f_swich_input_box>();
    auto* box = window->getComponent<InputBox>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(panel->queryManager);
    EXPECT_TRUE(box->queryManager);
    EXPECT_TRUE(w->findPath("F/f_lightup_obj")->getComponent<f_lightup_obj>()->queryManager);
    EXPECT_EQ(panel->w_open.get(), w->findPath("WinF/w_f_wall_object_spotlight"));
    ASSERT_EQ(panel->Delobjctes.size(), 1u);
    EXPECT_EQ(panel->Delobjctes[0].get(), w->findPath("WinF/w_f_wall_object"));
    ASSERT_EQ(panel->btndisps.size(), 1u);
    EXPECT_EQ(panel->btndisps[0].get(), window->findChild("input_disp1"));
    EXPECT_EQ(panel->btnsprites, (Names{"up_st_11_btn_a_01", "up_st_11_btn_a_02"}));
    EXPECT_EQ(panel->blocker.get(), window->findChild("blocker"));
    // No window has been opened and no frame run by the test, so the script must hand its code to
    // the widget while the scene loads. Eight slots are in use and the ninth stays zero.
    EXPECT_EQ(box->answers, (std::array<int, 9>{1, 0, 4, 4, 2, 2, 2, 1, 0})) << "configured at scene load";
}

// ---------------------------------------------------------------- the locks in a room

// A room with the real window stack and item box, and the locks' windows built as the scene
// file builds them: widget and script on the window, slots "inputK" and "input_dispK".
class CodeLockTest : public ::testing::Test {
protected:
    // Tests that loop over cases build a new scene each round, so pointers and references from one
    // round must not be used in the next.
    std::unique_ptr<AreaScene> s;
    SoundManager* sound = nullptr;

    void build(const std::vector<Row>& rows) {
        // Assigning the new scene directly would construct it while the old one still exists.
        s.reset();  // one engine at a time
        s = std::make_unique<AreaScene>(rows);
        // Held requests stay queued where the test can read them.
        sound = Singleton<SoundManager>::Instance(*s->w);
        sound->isPause = true;
    }

    template <class Script>
    void wire(Script& lock) {
        // Sets by hand the references that a scene file would get from its bindings. It has to run
        // while the window is still switched off.
        lock.queryManager = s->query->refAs<QueryManager>();
        lock.upwinController = s->upwin->refAs<UpwinController>();
        lock.itemController = s->items->refAs<ItemController>();
        lock.screenController = s->screens->refAs<ScreenController>();
        lock.Screen = s->screen->ref();
    }

    // Builds the window in a fixed order: slots, widget, script, controllers, then the caller's
    // own fields, and only then is it switched on, so the script wakes with everything in place.
    // The window is named by the script's TAG. With no slots asked for, the caller may build them
    // in the callback, as the key case does.
    template <class Script, class Box = InputBox>
    Script* lock(const std::string& area, int slots, std::function<void(Script&)> fields = {}) {
        engine::GameObject* win = s->holder(Script::TAG, s->container(area));
        win->setActive(false);
        for (int k = 1; k <= slots; ++k) {
            s->tappable("input" + std::to_string(k), win)->addComponent<engine::Button>();
            auto* disp = s->holder("input_disp" + std::to_string(k), win);
            // The display must not take hits, or a tap meant for the button could end on the
            // picture instead.
            disp->addComponent<engine::Image>()->raycastTarget = false;
        }
        auto* box = win->addComponent<Box>();
        box->queryManager = s->query->refAs<QueryManager>();
        auto* script = win->addComponent<Script>();
        wire(*script);
        if (fields) fields(*script);
        win->setActive(true);
        return script;
    }

    static InputBox* widget(w_input_box_common* lock) { return lock->gameObject()->getComponent<InputBox>(); }

    // Taps slot k through the input path, `times` times.
    void tap(w_input_box_common* lock, int k, int times = 1) {
        for (int i = 0; i < times; ++i) s->tap(lock->gameObject()->findChild("input" + std::to_string(k)));
    }
    // Enters a row on a plain widget: slot k tapped as often as its value.
    void enter(w_input_box_common* lock, const std::vector<int>& row) {
        // Each tap raises a slot by one, so {2, 3, 1, 4} is ten taps and a zero leaves its slot
        // alone. This gives the wanted row only when the slots start at zero.
        for (size_t i = 0; i < row.size(); ++i) tap(lock, static_cast<int>(i) + 1, row[i]);
    }

    std::string stat(const std::string& name) { return s->query->GetObjectData(name); }
    void setStat(const std::string& name, const std::string& word) {
        // Writes the row directly, as if another room had changed it. No script is told, so a lock
        // notices only when it next reads the database.
        s->query->dbManager->Execute("UPDATE ObjectDataSource SET stat = ? WHERE name = ?", word, name);
    }
    bool requested(const std::string& sound_) const {
        // The queue is not emptied while the sound manager is paused, so this finds a sound asked
        // for at any time since build().
        return std::find(sound->seRequestQueue.begin(), sound->seRequestQueue.end(), sound_) !=
               sound->seRequestQueue.end();
    }
    // Gives null unless exactly one window is shown, so a test comparing it with a window also
    // fails when a second one is left on display.
    engine::GameObject* shown() { return s->show->childCount() == 1 ? s->show->child(0) : nullptr; }
    const Names& stack() { return s->upwin->LIFO; }
    // Slot index holding the item, or -1.
    int slotOf(const std::string& item) {
        // An item lies in a slot when an object with its name is a child of one of the twelve
        // boxes.
        for (int i = 0; i < 12; ++i)
            if (s->ui->find("Itembox/box" + std::to_string(i) + "/" + item)) return i;
        return -1;
    }
};

TEST_F(CodeLockTest, DeskLockOpensTheDrawerInPlaceOfTheDesk) {
    build({{"b_desk", "NOT_OPEN", "B", "Win"},
           {"b_desk_input_box", "NOT_OPEN", "B", ""},
           {"item_telescope", "USED", "C", "Get"}});
    s->page<B>("B");
    engine::ObjRef desk = s->holder("w_b_desk", s->container("B"))->ref();
    auto* drawer = s->holder("w_b_desk_open", s->container("B"));
    auto* desk_lock = lock<w_b_desk_input_box>("B", 4, [&](auto& l) {
        l.w_open = drawer->ref();
        l.Delobjctes = {desk};
    });
    s->start("B");
    // The desk goes below the lock. When the lock closes itself, the desk's name is what remains
    // on the stack, and that name by then belongs to the drawer.
    s->upwin->push("w_b_desk");
    s->upwin->push("w_b_desk_input_box");
    ASSERT_EQ(shown(), desk_lock->gameObject());

    enter(desk_lock, {2, 3, 1, 4});
    // A correct row does not open the lock at once. It is still shut after 55 frames and open 0.2
    // s later, which is why the other tests wait 1.1 s after the last tap.
    s->w.frames(55);
    EXPECT_EQ(stat("b_desk_input_box"), "NOT_OPEN");
    s->w.seconds(0.2);
    EXPECT_EQ(stat("b_desk_input_box"), "OPEN");
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_EQ(stack(), (Names{"w_b_desk"}));
    EXPECT_EQ(shown(), drawer) << "the window below is now the open drawer";
    EXPECT_EQ(drawer->name(), "w_b_desk");
    EXPECT_FALSE(desk) << "the closed desk is disposed of";

    // Closing and asking again by name shows that the swap lasts and was not just a change to the
    // window on display.
    s->upwin->pop();
    s->upwin->push("w_b_desk");
    EXPECT_EQ(shown(), drawer) << "the next request for the desk opens the drawer";
}

TEST_F(CodeLockTest, DeskLockStaysShutUntilTheTelescopeWasUsed) {
    // The telescope is owned but not used, so the right digits alone must not open the lock.
    build({{"b_desk_input_box", "NOT_OPEN", "B", ""}, {"item_telescope", "AVAILABLE", "C", "Get"}});
    s->page<B>("B");
    auto* drawer = s->holder("w_b_desk_open", s->container("B"));
    auto* desk_lock = lock<w_b_desk_input_box>("B", 4, [&](auto& l) { l.w_open = drawer->ref(); });
    s->start("B");
    s->upwin->push("w_b_desk_input_box");
    enter(desk_lock, {2, 3, 1, 4});
    // Well past the delay after which a solved lock opens, so the unchanged stat is a refusal and
    // not just a result still to come.
    s->w.seconds(2);
    EXPECT_EQ(stat("b_desk_input_box"), "NOT_OPEN");
    EXPECT_TRUE(s->w.logged("クリア条件を満たしていません === item_telescope === AVAILABLE"));
    EXPECT_EQ(stack(), (Names{"w_b_desk_input_box"}));
}

TEST_F(CodeLockTest, DeskLockRestoresTheOpenDrawerAtAreaStart) {
    // Only the lock's own row says OPEN. The desk's row still says NOT_OPEN, so the restore must
    // go by the lock.
    build({{"b_desk", "NOT_OPEN", "B", "Win"}, {"b_desk_input_box", "OPEN", "B", ""}});
    s->page<B>("B");
    engine::ObjRef desk = s->holder("w_b_desk", s->container("B"))->ref();
    auto* drawer = s->holder("w_b_desk_open", s->container("B"));
    lock<w_b_desk_input_box>("B", 4, [&](auto& l) {
        l.w_open = drawer->ref();
        l.Delobjctes = {desk};
    });
    // Starting the area is enough to run the restore: no window is opened and no digit entered
    // before the names are checked.
    s->start("B");
    EXPECT_EQ(drawer->name(), "w_b_desk");
    EXPECT_FALSE(desk);
    s->upwin->push("b_desk", "w_");
    EXPECT_EQ(shown(), drawer);
}

TEST_F(CodeLockTest, WallStorageNeedsAllThreeCluesVisibleWhenTheWindowOpens) {
    struct Case {
        const char* bathtub;
        const char* lightSwitch;
        const char* blind;
        const char* failing;
    };
    // Each case has exactly one clue wrong, and the log has to name that clue with the stat it
    // found. This shows that all three are checked.
    const Case cases[] = {
        {"g_bathtub_1", "OPEN", "g_blind_2", "g_bathtub === g_bathtub_1"},
        {"g_bathtub_2", "NOT_OPEN", "g_blind_2", "f_swich_input_box === NOT_OPEN"},
        {"g_bathtub_2", "OPEN", "g_blind_1", "g_window === g_blind_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        build({{"e_wall_strage", "NOT_OPEN", "E", "Win"},
               {"e_wall_strage_input_box", "NOT_OPEN", "E", "Win"},
               {"g_bathtub", c.bathtub, "G", "Win"},
               {"f_swich_input_box", c.lightSwitch, "F", "Win"},
               {"g_window", c.blind, "G", "Win"}});
        s->page<E>("E");
        auto* storage = s->holder("w_e_wall_strage", s->container("E"));
        auto* opened = s->holder("w_e_wall_strage_open", s->container("E"));
        auto* safe = lock<w_e_wall_strage_input_box>("E", 5, [&](auto& l) {
            l.w_open = opened->ref();
            l.Delobjctes = {storage->ref()};
        });
        s->start("E");
        s->upwin->push("w_e_wall_strage");
        // The clues are read as the window opens, so the refusal is logged before any digit is
        // entered.
        s->upwin->push("w_e_wall_strage_input_box");
        EXPECT_TRUE(s->w.logged(std::string("クリア条件を満たしていません === ") + c.failing));

        enter(safe, {4, 2, 5, 3, 6});
        s->w.seconds(2);
        EXPECT_EQ(stat("e_wall_strage_input_box"), "NOT_OPEN");
        EXPECT_EQ(storage->name(), "w_e_wall_strage");

        // All three are set to the good values, though only one was wrong in this case. The open
        // window still goes by what it read when it opened.
        setStat("g_bathtub", "g_bathtub_2");
        setStat("f_swich_input_box", "OPEN");
        setStat("g_window", "g_blind_2");
        tap(safe, 1, 7);  // once round: the row matches again
        s->w.seconds(2);
        EXPECT_EQ(stat("e_wall_strage_input_box"), "NOT_OPEN") << "the window was not opened again";

        // Opening again reads the clues anew. The slots have kept their digits, so one full round
        // on slot 1 is enough to make the row match once more.
        s->upwin->pop();
        s->upwin->push("w_e_wall_strage_input_box");
        tap(safe, 1, 7);
        s->w.seconds(1.1);
        EXPECT_EQ(stat("e_wall_strage_input_box"), "OPEN");
        EXPECT_TRUE(requested("kinko_open"));
        EXPECT_EQ(storage->name(), "w_e_wall_strage_close");
        EXPECT_EQ(stack(), (Names{"w_e_wall_strage"}));
        EXPECT_EQ(shown(), opened);
    }
}

TEST_F(CodeLockTest, KeyCaseGivesTheAeroplaneKeyWhateverTheItemBoxHasSelected) {
    // The lock is opened from the case's close-up; the player may select something else meanwhile.
    struct Pick {
        const char* item;
        const char* slot;
    };
    // The slots follow from the order in which the items are handed over below: the matna key
    // first, into box0, and the key case next, into box1. The last pick selects nothing.
    for (const Pick& pick : {Pick{"item_keycase", "Itembox/box1/item_keycase"},
                             Pick{"item_matna_key", "Itembox/box0/item_matna_key"}, Pick{"", ""}}) {
        SCOPED_TRACE(pick.item);
        build({{"e_keycase_input_box", "NOT_OPEN", "E", ""},
               {"item_keycase", "AVAILABLE", "E", "Get"},
               {"item_matna_key", "AVAILABLE", "E", "Get"},
               {"item_airplane_key", "NOT_AVAILABLE", "E", "Get"}});
        s->page<E>("E");
        for (const char* item : {"item_keycase", "item_matna_key", "item_airplane_key"}) {
            s->item(item);
            // Each item also needs a picture of the same name here for its close-up. The last
            // check relies on the one for the aeroplane key.
            s->holder(item, s->upItem->findChild("Hiddens"));
        }
        // The slots of this lock have an up and a down button instead of a single one, so none are
        // asked for and the callback builds them itself.
        auto* keycase = lock<w_e_keycase_input_box, InputBoxKeycase>("E", 0, [this](w_e_keycase_input_box& script) {
            for (int k = 1; k <= 3; ++k) {
                const std::string slot = "input" + std::to_string(k);
                s->tappable(slot + "_up", script.gameObject())->addComponent<engine::Button>();
                s->tappable(slot + "_down", script.gameObject())->addComponent<engine::Button>();
                s->holder("input_disp" + std::to_string(k), script.gameObject());
            }
        });
        s->start("E");
        s->items->ItemGetOnStart("item_matna_key");
        s->items->ItemGetOnStart("item_keycase");
        if (*pick.slot) s->items->ItemUse(s->ui->find(pick.slot));
        ASSERT_EQ(s->items->ItemFocusObj ? s->items->ItemFocusObj->name() : "", pick.item);

        s->upwin->push("e_keycase_input_box", "w_", true, "", "E");
        // Slot 1 is already right, slot 2 needs one step up and slot 3 one step down, so two taps
        // solve the lock.
        s->tap(keycase->gameObject()->findChild("input2_up"));
        s->tap(keycase->gameObject()->findChild("input3_down"));
        s->w.seconds(1.1);
        EXPECT_EQ(stat("e_keycase_input_box"), "OPEN");
        EXPECT_TRUE(stack().empty()) << "the lock closes";
        EXPECT_EQ(slotOf("item_keycase"), -1) << "the case is used up";
        EXPECT_EQ(stat("item_keycase"), "USED");
        // Any slot will do, as the test is about getting the key and not about where it lands.
        EXPECT_GE(slotOf("item_airplane_key"), 0);
        EXPECT_EQ(stat("item_airplane_key"), "AVAILABLE");
        EXPECT_EQ(s->upitem->currentObjectName, "item_airplane_key");
    }
}

TEST_F(CodeLockTest, AKeyCaseSavedOpenWithoutItsKeyHandsTheKeyOverAtAreaStart) {
    struct Case {
        const char* lock;
        const char* key;
        bool keyInBox;
    };
    const Case cases[] = {
        {"OPEN", "NOT_AVAILABLE", true},  // solved while the key could go missing
        {"OPEN", "USED", false},          // the room was left with it
        {"NOT_OPEN", "NOT_AVAILABLE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lock) + " " + c.key);
        build({{"e_keycase_input_box", c.lock, "E", ""}, {"item_airplane_key", c.key, "E", "Get"}});
        s->page<E>("E");
        s->item("item_airplane_key");
        // Built without slots or fields, because nothing is tapped here: the key has to come from
        // the restore alone.
        lock<w_e_keycase_input_box, InputBoxKeycase>("E", 0);
        s->start("E");
        s->w.frames(3);
        EXPECT_EQ(slotOf("item_airplane_key") >= 0, c.keyInBox);
        // Solving the lock opens the key's close-up, but the handover at area start must not put
        // one in the player's way.
        EXPECT_TRUE(s->upitem->currentObjectName.empty()) << "handed over quietly";
        // The row changes only when the key is handed over. A key already USED keeps that word and
        // is not given a second time.
        EXPECT_EQ(stat("item_airplane_key"), c.keyInBox ? "AVAILABLE" : c.key);
    }
}

// The lounge needs its place in a strip of seven screens, so that the light finds its lamp.
class LightSwitchTest : public CodeLockTest {
protected:
    engine::GameObject* glow = nullptr;
    // A reference, because the restore destroys this object while a fresh solution only renames
    // it, and both tests ask about it afterwards.
    engine::ObjRef dark;
    engine::GameObject* lit = nullptr;
    engine::GameObject* blocker = nullptr;
    w_f_swich_input_box* panel = nullptr;

    void room(const std::string& switchStat) {
        build({{"f_swich_input_box", switchStat, "F", "Win"}, {"f_wall_object", "NOT_OPEN", "F", "Win"}});
        // All seven pages are made in order although only the lounge is used, because its place in
        // the strip depends on the ones before it.
        s->page<A>("A");
        s->page<B>("B");
        s->page<C>("C");
        s->page<D>("D");
        s->page<E>("E");
        auto* lounge = s->page<F>("F");
        s->page<G>("G");
        glow = s->holder("f_lightup_obj", lounge->gameObject());
        // Switched off while the script is attached, so that the glow has its database reference
        // before it first wakes and reads the switch.
        glow->setActive(false);
        glow->addComponent<engine::Image>();
        glow->addComponent<f_lightup_obj>()->queryManager = s->query->refAs<QueryManager>();
        glow->setActive(true);

        dark = s->holder("w_f_wall_object", s->container("F"))->ref();
        lit = s->holder("w_f_wall_object_spotlight", s->container("F"));
        panel = lock<w_f_swich_input_box>("F", 8, [&](auto& l) {
            l.w_open = lit->ref();
            l.Delobjctes = {dark};
            blocker = s->holder("blocker", l.gameObject());
            blocker->setActive(false);
            l.blocker = blocker->ref();
            for (int k = 1; k <= 8; ++k)
                l.btndisps.push_back(l.gameObject()->findChild("input_disp" + std::to_string(k))->ref());
            l.btnsprites = {"up_st_11_btn_a_01", "up_st_11_btn_a_02", "up_st_11_btn_a_03",
                            "up_st_11_btn_a_04", "up_st_11_btn_a_05", "up_st_11_btn_a_06"};
        });
        s->start("F");
    }

    float glowAlpha() { return glow->getComponent<engine::Image>()->alpha(); }
    // The glow follows cos(2t) with the negative half cut to zero: full at t = 0, dark at about
    // 0.79 s, and dark until about 2.36 s, when it starts to rise again.
    float expectedAlpha() { return std::max(0.0f, static_cast<float>(std::cos(2.0 * s->w->time()))); }
};

TEST_F(LightSwitchTest, SwitchingOnLightsTheLampAndShowsTheLitWallObject) {
    room("NOT_OPEN");
    EXPECT_FALSE(glow->activeSelf()) << "the glow hides itself while the switch is off";
    s->upwin->push("f_swich_input_box", "w_");
    // The zero in second place means that slot is never tapped, and the other seven take sixteen
    // taps in all.
    enter(panel, {1, 0, 4, 4, 2, 2, 2, 1});
    s->w.seconds(1.1);
    EXPECT_EQ(stat("f_swich_input_box"), "OPEN");
    EXPECT_TRUE(requested("pura_btn"));
    // After a fresh solution the dark object is only renamed. The restore at area start destroys
    // it instead.
    EXPECT_EQ(dark->name(), "w_f_wall_object_none");
    // Only the switch was opened, so the script itself must have opened the wall object after
    // closing its own window.
    EXPECT_EQ(stack(), (Names{"w_f_wall_object"}));
    EXPECT_EQ(shown(), lit);
    EXPECT_TRUE(glow->activeSelf());
    s->w.frames(20);
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_FLOAT_EQ(glowAlpha(), expectedAlpha());
}

TEST_F(LightSwitchTest, ASwitchAlreadyOnAtAreaStartShowsTheSolvedRowAndIgnoresSuccess) {
    room("OPEN");
    EXPECT_EQ(lit->name(), "w_f_wall_object");
    EXPECT_FALSE(dark) << "the dark wall object is disposed of";
    EXPECT_TRUE(blocker->activeSelf());
    // A slot's value picks the sprite one number higher, as the names count from 01: the value 1
    // shows _02, 0 shows _01 and 4 shows _05.
    const Names solved = {"up_st_11_btn_a_02", "up_st_11_btn_a_01", "up_st_11_btn_a_05", "up_st_11_btn_a_05",
                          "up_st_11_btn_a_03", "up_st_11_btn_a_03", "up_st_11_btn_a_03", "up_st_11_btn_a_02"};
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(panel->btndisps[k - 1]->getComponent<engine::Image>()->sprite, solved[k - 1]) << k;
    s->w.frames(30);
    EXPECT_TRUE(glow->activeSelf()) << "the lamp blinks";
    EXPECT_FLOAT_EQ(glowAlpha(), expectedAlpha());

    s->upwin->push("f_swich_input_box", "w_");
    ASSERT_EQ(shown(), panel->gameObject());
    w_input_box_common* common = panel;
    // This is the solving row, followed by the usual wait. A second success would close the window
    // and ask for the sound, and neither may happen.
    enter(common, {1, 0, 4, 4, 2, 2, 2, 1});
    s->w.seconds(1.1);
    EXPECT_EQ(stack(), (Names{"w_f_swich_input_box"})) << "the success is ignored";
    EXPECT_FALSE(requested("pura_btn"));
}

TEST_F(CodeLockTest, ReheaterWantsTheMemoOrderAndUsesTheMemoUp) {
    for (const char* memo : {"AVAILABLE", "NOT_AVAILABLE"}) {
        SCOPED_TRACE(memo);
        build({{"g_reheater_input_box", "NOT_OPEN", "G", "Win"}, {"item_reheater_memo", memo, "F", "Get"}});
        s->page<G>("G");
        s->item("item_reheater_memo");
        auto* opened = s->holder("w_g_reheater_input_box_open", s->container("G"));
        auto* reheater = lock<w_g_reheater_input_box, InputBoxReheater>("G", 4, [&](auto& l) {
            l.w_open = opened->ref();
            // The lock's own window is in its delete list, so solving it destroys the window that
            // holds the script.
            l.Delobjctes = {l.gameObject()->ref()};
        });
        // Taken before anything is solved, because the reheater pointer must not be used once its
        // window is gone.
        engine::ObjRef panel = reheater->gameObject()->ref();
        s->start("G");
        // The memo is put in the item box in both rounds and is still in slot 0 after the refusal,
        // so lying in the box is not what opens the lock.
        s->items->ItemGetOnStart("item_reheater_memo");
        s->upwin->push("g_reheater_input_box", "w_");

        // The wanted order is 2, 4, 3, 1. The early tap on slot 1 leaves a wrong value there, and
        // tapping it again as the last one completes the run without starting over.
        for (int k : {1, 2, 4, 3}) tap(reheater, k);  // slot 1 out of turn: the run starts at slot 2
        s->w.seconds(1.1);
        EXPECT_EQ(stat("g_reheater_input_box"), "NOT_OPEN") << "slot 1 still holds its wrong value";
        tap(reheater, 1);
        s->w.seconds(1.1);
        if (std::string(memo) == "AVAILABLE") {
            EXPECT_EQ(stat("g_reheater_input_box"), "OPEN");
            EXPECT_EQ(stat("item_reheater_memo"), "USED");
            EXPECT_TRUE(requested("hako_open2"));
            EXPECT_EQ(slotOf("item_reheater_memo"), -1);
            EXPECT_FALSE(panel) << "the locked panel is disposed of";
            // The name is the same as before, but it now belongs to the open panel, which the next
            // check confirms.
            EXPECT_EQ(stack(), (Names{"w_g_reheater_input_box"}));
            EXPECT_EQ(shown(), opened);
        } else {
            EXPECT_EQ(stat("g_reheater_input_box"), "NOT_OPEN");
            EXPECT_EQ(slotOf("item_reheater_memo"), 0);
            EXPECT_TRUE(panel);
        }
    }
}

TEST_F(CodeLockTest, WineCellarUsesTheIronPlateUp) {
    build({{"e_wine_cellar_input_box", "NOT_OPEN", "E", "Win"}, {"item_iron_plate2", "AVAILABLE", "E", "Get"}});
    s->page<E>("E");
    s->item("item_iron_plate2");
    auto* door = s->holder("w_e_wine_cellar", s->container("E"));
    auto* opened = s->holder("w_e_wine_cellar_open", s->container("E"));
    auto* cellar = lock<w_e_wine_cellar_input_box>("E", 4, [&](auto& l) {
        l.w_open = opened->ref();
        l.Delobjctes = {door->ref()};
    });
    s->start("E");
    // The plate has to lie in the item box first, or its absence from every slot at the end would
    // prove nothing.
    s->items->ItemGetOnStart("item_iron_plate2");
    s->upwin->push("w_e_wine_cellar");
    s->upwin->push("w_e_wine_cellar_input_box");
    enter(cellar, {7, 1, 5, 3});
    s->w.seconds(1.1);
    EXPECT_EQ(stat("e_wine_cellar_input_box"), "OPEN");
    EXPECT_EQ(stat("item_iron_plate2"), "USED");
    EXPECT_EQ(slotOf("item_iron_plate2"), -1);
    EXPECT_TRUE(requested("woodlock"));
    // The door in the delete list is renamed and kept, so its pointer can still be read here.
    EXPECT_EQ(door->name(), "w_e_wine_cellar_close");
    EXPECT_EQ(stack(), (Names{"w_e_wine_cellar"}));
    EXPECT_EQ(shown(), opened);
}

TEST_F(CodeLockTest, ReceiptsBoxAndWallSwitchSwapInTheirOpenWindows) {
    build(
        {{"e_table_receipts_input_box", "NOT_OPEN", "E", "Win"}, {"f_wall_switch_input_box", "NOT_OPEN", "F", "Win"}});
    s->page<E>("E");
    s->page<F>("F");
    auto* table = s->holder("w_e_table_receipts", s->container("E"));
    auto* box = s->holder("w_e_table_receipts_open", s->container("E"));
    auto* receipts = lock<w_e_table_receipts_input_box>("E", 4, [&](auto& l) {
        l.w_open = box->ref();
        l.Delobjctes = {table->ref()};
    });
    auto* wallOpen = s->holder("w_f_wall_switch_input_box_open", s->container("F"));
    auto* wallSwitch = lock<w_f_wall_switch_input_box>("F", 4, [&](auto& l) {
        l.w_open = wallOpen->ref();
        // This lock replaces itself: its own window is the one that gets the "_close" name, and
        // the open panel takes over the lock's name.
        l.Delobjctes = {l.gameObject()->ref()};
    });
    s->start("E");

    s->upwin->push("w_e_table_receipts");
    s->upwin->push("w_e_table_receipts_input_box");
    // The last digit is zero, so the fourth slot is left as it starts.
    enter(receipts, {1, 2, 5, 0});
    s->w.seconds(1.1);
    EXPECT_EQ(stat("e_table_receipts_input_box"), "OPEN");
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_EQ(table->name(), "w_e_table_receipts_close");
    EXPECT_FALSE(table->isDestroyed()) << "the closed table is kept";
    EXPECT_EQ(stack(), (Names{"w_e_table_receipts"}));
    EXPECT_EQ(shown(), box);
    // Empties the stack, so that the check after the second lock sees only the window which that
    // lock opened.
    s->upwin->pop();

    // The area was started in E, so the current screen has to be moved to F before one of its
    // windows is requested.
    s->upwin->setCurrentScreen("F");
    s->upwin->push("f_wall_switch_input_box", "w_");
    enter(wallSwitch, {1, 7, 6, 4});
    s->w.seconds(1.1);
    EXPECT_EQ(stat("f_wall_switch_input_box"), "OPEN");
    EXPECT_EQ(wallSwitch->gameObject()->name(), "w_f_wall_switch_input_box_close");
    EXPECT_EQ(stack(), (Names{"w_f_wall_switch_input_box"}));
    EXPECT_EQ(shown(), wallOpen) << "closed and opened again as the open panel";
}

TEST_F(CodeLockTest, FishEyeSlidesItsCoverAwayAndOpensTheScrewWindow) {
    build({{"d_fish_object", "d_fish_object_1", "D", "Win"},
           {"d_fish_object_input_box", "NOT_OPEN", "D", ""},
           {"item_scale_parts_1", "USED", "A", "Get"},
           {"item_scale_parts_2", "USED", "B", "Get"}});
    s->page<D>("D");
    auto* screw = s->holder("w_d_fish_object_screw", s->container("D"));
    // The sculpture has handed its window name on to the eye lock.
    auto* eye = lock<w_d_fish_object_input_box, InputBoxFish>("D", 3, [&](auto& l) {
        l.w_open = screw->ref();
        l.Delobjctes = {l.gameObject()->ref()};
    });
    // lock() has named the window after the script, so it is renamed before the start. The push
    // below asks for d_fish_object and must reach the eye.
    eye->gameObject()->setName("w_d_fish_object");
    auto* cover = s->holder("fish_parts3", eye->gameObject());
    s->start("D");
    s->upwin->push("d_fish_object", "w_");
    ASSERT_EQ(shown(), eye->gameObject());

    // Measured before the first tap, as the cover starts to move as soon as the lock opens.
    const float coverTop = cover->position().y;
    tap(eye, 1, 1);
    tap(eye, 2, 3);
    tap(eye, 3, 2);
    // Long enough for the lock to open but too short for the slide to end, so the state in between
    // can be checked: the stat is already OPEN while the window is still the eye.
    s->w.seconds(1.05);
    EXPECT_EQ(stat("d_fish_object_input_box"), "OPEN");
    // The buttons stop taking taps while the cover moves, so the solved row cannot be changed
    // during the slide.
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(
            eye->gameObject()->findChild("input" + std::to_string(k))->getComponent<engine::Image>()->raycastTarget);
    EXPECT_LT(cover->position().y, coverTop) << "the cover is on its way";
    EXPECT_EQ(stack(), (Names{"w_d_fish_object"})) << "the eye stays open while its cover slides";
    s->w.seconds(0.6);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FLOAT_EQ(cover->position().y, coverTop - 400) << "down by 400 units";
    // The names are swapped only after the slide. Had it happened earlier, the stack's name would
    // have led to the screw window while the eye was still on display.
    EXPECT_EQ(eye->gameObject()->name(), "w_d_fish_object_close");
    EXPECT_EQ(screw->name(), "w_d_fish_object");
    EXPECT_EQ(stack(), (Names{"w_d_fish_object"}));
    EXPECT_EQ(shown(), screw);
}

TEST_F(CodeLockTest, FishEyeRestoresOnlyWhileTheScrewIsIn) {
    for (const char* screwStat : {"attach", "detach"}) {
        SCOPED_TRACE(screwStat);
        // The lock is OPEN in both rounds and only the screw's row differs, so that row alone
        // decides whether the screw window is put in place.
        build({{"d_fish_object_input_box", "OPEN", "D", ""}, {"d_fish_object_screw", screwStat, "D", ""}});
        s->page<D>("D");
        // Here the sculpture still holds the window name, unlike in the test above where the eye
        // had taken it over. The restore must therefore move the sculpture out of the way to
        // "_old1".
        auto* first = s->holder("w_d_fish_object", s->container("D"));
        auto* screw = s->holder("w_d_fish_object_screw", s->container("D"));
        auto* eye = lock<w_d_fish_object_input_box, InputBoxFish>("D", 3, [&](auto& l) {
            l.w_open = screw->ref();
            l.Delobjctes = {l.gameObject()->ref()};
        });
        s->start("D");
        if (std::string(screwStat) == "attach") {
            EXPECT_EQ(first->name(), "w_d_fish_object_old1");
            EXPECT_EQ(screw->name(), "w_d_fish_object");
        } else {
            EXPECT_EQ(first->name(), "w_d_fish_object");
            EXPECT_EQ(screw->name(), "w_d_fish_object_screw");
        }
        // The eye is in its own delete list, yet its name is not the one being replaced, so the
        // restore leaves it alone in both rounds.
        EXPECT_EQ(eye->gameObject()->name(), "w_d_fish_object_input_box") << "the eye keeps its own name";
    }
}

}  // namespace
