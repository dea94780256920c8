// The standalone code-lock windows of the terrace and the beach, and the villa window with its
// three keyholes: each lock's answer and clear condition, what its success does to the room
// and the item box, and its restore after a relaunch.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/my_fade.h"
#include "platform/audio_null.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "puzzles/base/input_box.h"
#include "puzzles/lock_room.h"
#include "puzzles/windows/a_airplane_toys_input_box.h"
#include "puzzles/windows/a_window_atari.h"
#include "puzzles/windows/a_window_input_box.h"
#include "puzzles/windows/w_a_parasol_box_inputbox.h"
#include "puzzles/windows/w_c_bag_input_box.h"
#include "puzzles/windows/w_c_fish_born_input_box.h"
#include "puzzles/windows/w_c_note_pc_input_box.h"
#include "puzzles/windows/w_c_sun_grass_input_box.h"
#include "sound/sound_test_support.h"

namespace {

using lock_test::Names;
using lock_test::Row;

// Two ways in: lock() takes the script as a type and lets a test fill its fields, while addLock()
// goes by class name, as the table of all locks needs. Both lay out slots and displays alike.
class WidgetLockTest : public lock_test::LockRoom {
protected:
    // A lock window as the scene builds it: the widget, the lock script, the slots
    // "input1" … and their displays "input_disp1" ….
    template <class Script>
    Script* lock(const std::string& area, const std::string& name, int slots,
                 const std::function<void(Script&)>& fields = {}) {
        // Script::TAG must be the name the script is registered under, for the result of the cast
        // is used at once.
        engine::GameObject* win = window(area, name);
        engine::Component* script = addLock(win, Script::TAG, slots);
        auto* typed = dynamic_cast<Script*>(script);
        wire(*typed);
        if (fields) fields(*typed);
        win->setActive(true);
        return typed;
    }

    // The lock of that class name on a window with slots; wired with the three controllers.
    engine::Component* addLock(engine::GameObject* win, const std::string& className, int slots) {
        for (int k = 1; k <= slots; ++k) {
            button("input" + std::to_string(k), win);
            picture("input_disp" + std::to_string(k), win, true);
        }
        // The widget and its queryManager are in place before the lock script joins them on the
        // window.
        win->addComponent<InputBox>()->queryManager = s->query->refAs<QueryManager>();
        engine::Component* script = win->addComponent(className);
        // A name that yields anything but a StandaloneLock is left unwired, and the caller has to
        // check what it got; the table test does so with ASSERT_NE.
        if (auto* base = dynamic_cast<StandaloneLock*>(script)) wire(*base);
        return script;
    }
};

// ---------------------------------------------------------------- every lock's answer

TEST_F(WidgetLockTest, EachLockOpensOneSecondAfterItsAnswerAndNotBefore) {
    struct Case {
        const char* script;
        const char* area;
        const char* window;
        std::vector<Row> condition;  // rows that make the clear conditions hold
        std::vector<int> answer;
        int symbols;  // the values a slot runs through
        const char* tapSound;
    };
    // An empty condition marks a lock that opens on its answer alone.
    const Case cases[] = {
        {"W_a_parasol_box_inputbox",
         "A",
         "w_a_parasol_box_inputbox",
         {{"item_fish_bait", "USED", "C", "Get"}},
         {2, 4, 4, 3},
         10,
         "hako_open2"},
        {"a_airplane_toys_input_box",
         "A",
         "w_a_airplane_toys_input_box",
         {{"item_sungrass", "USED", "C", "Get"}},
         {4, 1, 0},
         6,
         "pura_btn"},
        {"w_c_bag_input_box",
         "C",
         "w_c_bag_input_box",
         {{"c_note_pc_input_box", "OPEN", "C", ""}},
         {8, 9, 2},
         10,
         "pura_btn"},
        {"w_c_case_input_box", "C", "w_c_case_input_box", {}, {5, 1, 4, 2}, 6, "pura_btn"},
        {"w_c_fish_born_input_box", "C", "w_c_fish_born_input_box", {}, {2, 3, 0, 1}, 4, "pura_btn"},
        {"w_c_note_pc_input_box", "C", "w_c_note_pc_input_box", {}, {2, 7, 4, 8}, 10, "keyboard1"},
        {"w_c_sun_grass_input_box", "C", "w_c_sun_grass_input_box", {}, {4, 1, 2, 3}, 7, "keyboard1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Dropping "w_" turns the window's name into that of its row: "w_c_bag_input_box" gives
        // "c_bag_input_box".
        const std::string row = std::string(c.window).substr(2);
        std::vector<Row> rows = c.condition;
        rows.push_back({row, "NOT_OPEN", c.area, ""});
        build(rows);
        if (std::string(c.area) == "A") s->page<A>("A");
        else s->page<C>("C");
        engine::GameObject* win = window(c.area, c.window);
        engine::Component* script = addLock(win, c.script, static_cast<int>(c.answer.size()));
        // A lookup that yields the wrong type or nothing ends the test here, before the null could
        // be used.
        ASSERT_NE(dynamic_cast<WidgetLock*>(script), nullptr) << "registered under its class name";
        win->setActive(true);
        start(c.area);
        s->upwin->push(c.window);

        // Slot 1 one step past its answer: the rest of the row is right, the lock stays shut.
        std::vector<int> taps = c.answer;
        taps[0] += 1;
        enter(script, taps);
        EXPECT_TRUE(requested(c.tapSound));
        s->w.seconds(2);
        EXPECT_EQ(stat(row), "NOT_OPEN");

        // Once round the symbols, slot 1 is back at its answer.
        tapSlot(script, 1, c.symbols - 1);
        // symbols - 1 taps plus the surplus one make a full round. For the parasol box slot 1
        // stands at 3; nine taps give 12, and 12 % 10 = 2, its answer.
        s->w.seconds(0.9);
        EXPECT_EQ(stat(row), "NOT_OPEN");
        s->w.seconds(0.2);
        EXPECT_EQ(stat(row), "OPEN");
        EXPECT_EQ(s->count("正解"), 1u);
        EXPECT_EQ(s->count(std::string(c.window) + "のSTATを更新します。 === OPEN"), 1u);
    }
}

// ---------------------------------------------------------------- the parasol box

class ParasolBoxTest : public WidgetLockTest {
protected:
    engine::GameObject* base = nullptr;
    // closedBox and greenKey are references because play destroys both objects, and a destroyed
    // object's reference tests false. base and openBox outlive the success.
    engine::ObjRef closedBox;
    engine::GameObject* openBox = nullptr;
    engine::ObjRef greenKey;
    W_a_parasol_box_inputbox* box = nullptr;

    void room() {
        s->page<A>("A");
        s->item("item_green_key");
        base = s->holder("w_a_parasol_base", s->container("A"));
        closedBox = button("a_parasol_box_atari", base)->ref();
        openBox = picture("a_parasol_box_open", base, false);
        // The key is a child of the open box, which starts hidden, so it cannot be reached until
        // the box opens.
        greenKey = button("greenkey", openBox)->ref();
        box = lock<W_a_parasol_box_inputbox>("A", "w_a_parasol_box_inputbox", 4, [&](auto& l) {
            // Success shows BoxOpenObj and disposes of what Delobjctes lists; a restore from OPEN
            // does the same.
            l.BoxOpenObj = openBox->ref();
            l.Greenkeyobj = greenKey->getComponent<engine::Button>()->refAs<engine::Button>();
            l.Delobjctes = {closedBox};
        });
    }
    void build(const std::string& boxStat, const std::string& baitStat) {
        // The base's build has to be named in full, since this two-argument build hides it.
        WidgetLockTest::build({{"a_parasol_base", "NOT_OPEN", "A", "Win"},
                               {"a_parasol_box_inputbox", boxStat, "A", ""},
                               {"item_fish_bait", baitStat, "C", "Get"},
                               {"item_green_key", "NOT_AVAILABLE", "A", "Get"}});
        room();
        start("A");
    }
    void takeTheGreenKey() {
        // Opens the parasol itself, so the caller must have closed it before; the key is tapped
        // where the player finds it, in the open box.
        s->upwin->push("w_a_parasol_base");
        ASSERT_EQ(shown(), base);
        tap(greenKey.get());
        s->w.frames(1);
        EXPECT_GE(slotOf("item_green_key"), 0);
        EXPECT_EQ(stat("item_green_key"), "AVAILABLE");
        EXPECT_FALSE(greenKey) << "the key is no longer in the box";
    }
};

TEST_F(ParasolBoxTest, AcceptsTheDigitsOnlyAfterTheBaitWasUsedAndTheBoxReopened) {
    build("NOT_OPEN", "AVAILABLE");
    s->upwin->push("w_a_parasol_base");
    s->upwin->push("w_a_parasol_box_inputbox");
    enter(box, {2, 4, 4, 3});
    s->w.seconds(2);
    EXPECT_EQ(stat("a_parasol_box_inputbox"), "NOT_OPEN");
    EXPECT_TRUE(s->w.logged("クリア条件を満たしていません === item_fish_bait === AVAILABLE"));

    // Changing the row behind an open window is not enough. Ten taps take slot 4 from 3 through 9
    // and 0 back to 3, so the right row is judged again and still refused.
    setStat("item_fish_bait", "USED");
    tapSlot(box, 4, 10);  // once round: the row matches again
    s->w.seconds(2);
    EXPECT_EQ(stat("a_parasol_box_inputbox"), "NOT_OPEN") << "the box was not opened again";

    // The condition is read as the window opens, hence the pop and push. The digits have stayed;
    // again ten taps make the lock judge the row.
    s->upwin->pop();
    s->upwin->push("w_a_parasol_box_inputbox");
    tapSlot(box, 4, 10);
    s->w.seconds(1.1);
    EXPECT_EQ(stat("a_parasol_box_inputbox"), "OPEN");
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_EQ(stack(), (Names{"w_a_parasol_base"}));
    EXPECT_TRUE(openBox->activeSelf());
    EXPECT_FALSE(closedBox) << "the closed box is disposed of";

    // Closes the parasol so that takeTheGreenKey() can open it afresh.
    s->upwin->pop();
    takeTheGreenKey();
}

TEST_F(ParasolBoxTest, AfterARelaunchTheOpenBoxStillHandsOverTheKeyThoughTheLockNeverOpens) {
    // No lock window is opened in this test: the restore at area start has to put the box right by
    // the stat word alone.
    build("OPEN", "USED");
    EXPECT_TRUE(openBox->activeSelf());
    EXPECT_FALSE(closedBox);
    takeTheGreenKey();
}

// ---------------------------------------------------------------- the toy aeroplane

class ToyAeroplaneTest : public WidgetLockTest {
protected:
    engine::GameObject* chair = nullptr;
    engine::GameObject* closedToy = nullptr;
    engine::GameObject* openToy = nullptr;
    engine::GameObject* scalePart = nullptr;
    a_airplane_toys_input_box* toy = nullptr;

    // The callback merely reports success; what was asked for can be read back from requests(),
    // where reviews() counts it.
    void prepareServices() override {
        s->w->services().system = std::make_shared<engine::SystemServices>(
            true, std::make_shared<engine::Settings>(),
            [](const std::vector<std::string>&, std::string&) { return true; });
    }
    void room() {
        s->page<A>("A");
        s->item("item_sungrass");
        s->item("item_letter");
        chair = s->holder("w_a_reclining_chair", s->container("A"));
        // Unlike the parasol's closed box, this toy is merely switched off by a success, so a
        // plain pointer to it stays good.
        closedToy = button("a_airplane_toys_atari", chair);
        openToy = picture("toys_open_obj", chair, false);
        scalePart = picture("item_scale_parts_1", chair, false);
        toy = lock<a_airplane_toys_input_box>("A", "w_a_airplane_toys_input_box", 3, [&](auto& l) {
            l.toys_open_obj = openToy->ref();
            l.a_airplane_toys_atari = closedToy->ref();
            l.item_scale_parts_1 = scalePart->ref();
        });
    }
    int reviews() const {
        int n = 0;
        for (const auto& r : s->w->services().system->requests()) n += r.kind == "requestReview";
        return n;
    }
    void expectOpenToy() {
        EXPECT_TRUE(openToy->activeSelf());
        EXPECT_TRUE(scalePart->activeSelf());
        EXPECT_FALSE(closedToy->activeSelf());
    }
};

TEST_F(ToyAeroplaneTest, SolvingItTakesTheSunglassesShowsTheScalePartAndAsksForAReview) {
    build({{"a_reclining_chair", "NOT_OPEN", "A", "Win"},
           {"a_airplane_toys_input_box", "NOT_OPEN", "A", ""},
           {"item_sungrass", "USED", "C", "Get"},
           {"item_letter", "AVAILABLE", "B", "Get"}});
    room();
    // The letter takes slot 0 and the sunglasses come after it; the letter must still be in slot 0
    // once they are gone.
    start("A", {"item_letter", "item_sungrass"});
    s->upwin->push("w_a_reclining_chair");
    s->upwin->push("w_a_airplane_toys_input_box");
    // The answer's 0 leaves slot 3 untouched: five taps on the first two slots complete the row.
    enter(toy, {4, 1, 0});
    s->w.seconds(1.1);
    s->w.frames(1);
    EXPECT_EQ(stat("a_airplane_toys_input_box"), "OPEN");
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_EQ(slotOf("item_sungrass"), -1) << "the sunglasses have served their turn";
    EXPECT_EQ(slotOf("item_letter"), 0) << "nothing else leaves the item box";
    expectOpenToy();
    EXPECT_EQ(stack(), (Names{"w_a_reclining_chair"}));
    EXPECT_EQ(shown(), chair);
    EXPECT_EQ(reviews(), 1);

    // Everything room() made belongs to the old run; calling it again renews the fixture's
    // pointers before expectOpenToy() reads them.
    relaunch([&] { room(); });
    start("A", {"item_letter"});
    expectOpenToy();
    EXPECT_EQ(reviews(), 0) << "the restore asks for nothing";
}

// ---------------------------------------------------------------- the beach

TEST_F(WidgetLockTest, TheBagNeedsTheNotebookUnlockedAndUsesUpTheNotebook) {
    build({{"c_bag", "NOT_OPEN", "C", "Win"},
           {"c_bag_input_box", "NOT_OPEN", "C", ""},
           {"c_note_pc_input_box", "NOT_OPEN", "C", ""},
           {"item_note_pc", "AVAILABLE", "C", "Get"}});
    s->page<C>("C");
    s->item("item_note_pc");
    // The closed bag is destroyed by the success and held by reference; the open one inherits its
    // name and stays.
    engine::ObjRef closedBag = s->holder("w_c_bag", s->container("C"))->ref();
    engine::GameObject* openBag = s->holder("w_c_bag_open", s->container("C"));
    auto* bag = lock<w_c_bag_input_box>("C", "w_c_bag_input_box", 3, [&](auto& l) {
        l.w_c_bag_open = openBag->ref();
        l.Delobjctes = {closedBag};
    });
    start("C", {"item_note_pc"});
    s->upwin->push("w_c_bag");
    s->upwin->push("w_c_bag_input_box");
    enter(bag, {8, 9, 2});
    s->w.seconds(2);
    EXPECT_EQ(stat("c_bag_input_box"), "NOT_OPEN");
    EXPECT_TRUE(s->w.logged("クリア条件を満たしていません === c_note_pc_input_box === NOT_OPEN"));

    setStat("c_note_pc_input_box", "OPEN");
    // Reopening makes the lock read the notebook's row again; ten taps then bring slot 1 from 8
    // round to 8, and the complete row starts the wait.
    s->upwin->pop();
    s->upwin->push("w_c_bag_input_box");
    tapSlot(bag, 1, 10);
    s->w.seconds(1.1);
    s->w.frames(1);
    EXPECT_EQ(stat("c_bag_input_box"), "OPEN");
    // The success reaches beyond its own row: the notebook is marked USED and leaves its slot.
    EXPECT_EQ(stat("item_note_pc"), "USED");
    EXPECT_EQ(slotOf("item_note_pc"), -1);
    EXPECT_FALSE(closedBag);
    EXPECT_EQ(openBag->name(), "w_c_bag");
    EXPECT_EQ(stack(), (Names{"w_c_bag"}));
    EXPECT_EQ(shown(), openBag);
}

TEST_F(WidgetLockTest, TheFishboneBoxOpensTheTableDrawerAndRecordsItForTheTable) {
    build({{"c_table", "box1", "C", "Win"}, {"c_fish_born_input_box", "NOT_OPEN", "C", ""}});
    s->page<C>("C");
    engine::GameObject* table = s->holder("w_c_table", s->container("C"));
    engine::GameObject* tableZone = button("c_table_atari", table);
    engine::GameObject* drawer = picture("c_table_open", table, false);
    // No fields are filled in for this lock, so the tap zone and the drawer reach it through the
    // scene alone, and their names and places matter.
    auto* lights = lock<w_c_fish_born_input_box>("C", "w_c_fish_born_input_box", 4);
    start("C");
    s->upwin->push("w_c_table");
    s->upwin->push("w_c_fish_born_input_box");
    enter(lights, {2, 3, 0, 1});
    s->w.seconds(1.1);
    EXPECT_EQ(stat("c_fish_born_input_box"), "OPEN");
    EXPECT_EQ(stat("c_table"), "box2_open") << "the table restores its open drawer from this";
    EXPECT_FALSE(tableZone->activeSelf());
    EXPECT_TRUE(drawer->activeSelf());
    EXPECT_EQ(stack(), (Names{"w_c_table"}));
    EXPECT_FALSE(requested("hako_open")) << "the drawer opens without a sound";
}

TEST_F(WidgetLockTest, TheUnlockedNotebookShowsItsScreenOverTheCloseUpInPlaceOfTheLock) {
    // Returns the screen because both the first run and the relaunch need it anew.
    const auto room = [&] {
        s->page<C>("C");
        engine::GameObject* screen = s->holder("w_c_note_pc", s->container("C"));
        lock<w_c_note_pc_input_box>("C", "w_c_note_pc_input_box", 4, [&](auto& l) {
            l.w_c_note_pc = screen->ref();
            // The lock window lists itself for deletion, so a success destroys the very object its
            // script sits on.
            l.DeleteObjects = {l.gameObject()->ref()};
        });
        return screen;
    };
    build({{"c_note_pc_input_box", "NOT_OPEN", "C", ""}});
    engine::GameObject* screen = room();
    start("C");
    s->upwin->push("w_c_note_pc_input_box", "", true, "", "C");
    // Held by reference for that reason: the pad dies during the test, and a plain pointer could
    // not be asked about it.
    engine::ObjRef pad = shown()->ref();
    enter(pad->getComponent<w_c_note_pc_input_box>(), {2, 7, 4, 8});
    s->w.seconds(1.1);
    s->w.frames(1);
    EXPECT_EQ(stat("c_note_pc_input_box"), "OPEN");
    EXPECT_FALSE(pad) << "the password screen is gone";
    // The screen takes over the deleted window's name, so the entry on the stack stays valid and
    // now leads to the screen.
    EXPECT_EQ(screen->name(), "w_c_note_pc_input_box");
    EXPECT_EQ(stack(), (Names{"w_c_note_pc_input_box"}));
    EXPECT_EQ(shown(), screen);

    relaunch([&] { screen = room(); });
    start("C");
    s->w.frames(1);
    EXPECT_EQ(screen->name(), "w_c_note_pc_input_box");
    EXPECT_EQ(s->container("C")->findChild("w_c_note_pc_lock"), nullptr) << "the lock window is disposed of";
}

TEST_F(WidgetLockTest, TheSunglassesCaseBecomesTheOpenedCaseInTheItemBox) {
    const auto room = [&] {
        s->page<C>("C");
        // Both cases exist from the start, each with an item and a hidden close-up; the success
        // swaps which one the player owns.
        for (const char* item : {"item_sungrass_case", "item_sungrass_open"}) {
            s->item(item);
            s->holder(item, s->upItem->findChild("Hiddens"));
        }
        lock<w_c_sun_grass_input_box>("C", "w_c_sun_grass_input_box", 4);
    };
    build({{"c_sun_grass_input_box", "NOT_OPEN", "C", ""},
           {"item_sungrass_case", "AVAILABLE", "C", "Get"},
           {"item_sungrass_open", "NOT_AVAILABLE", "C", "Get"}});
    room();
    start("C", {"item_sungrass_case"});
    // The closed case is in focus while its lock is open, and the success has to replace that
    // close-up by the opened case's.
    s->upitem->open("item_sungrass_case");
    s->upwin->push("w_c_sun_grass_input_box", "", true, "", "C");
    enter(shown()->getComponent<w_c_sun_grass_input_box>(), {4, 1, 2, 3});
    s->w.seconds(1.1);
    s->w.frames(1);
    EXPECT_EQ(stat("c_sun_grass_input_box"), "OPEN");
    EXPECT_EQ(stat("item_sungrass_case"), "USED");
    EXPECT_EQ(stat("item_sungrass_open"), "AVAILABLE");
    EXPECT_EQ(slotOf("item_sungrass_case"), -1);
    EXPECT_GE(slotOf("item_sungrass_open"), 0);
    EXPECT_EQ(s->upitem->currentObjectName, "item_sungrass_open") << "the opened case is shown";
    EXPECT_TRUE(stack().empty());

    relaunch(room);
    // The area starts with an empty hand, so the opened case can come from the restore alone.
    start("C");
    EXPECT_GE(slotOf("item_sungrass_open"), 0) << "the opened case comes back";
    EXPECT_EQ(s->upitem->currentObjectName, "") << "without opening its close-up";
}

// ---------------------------------------------------------------- the villa window

constexpr std::array<const char*, 3> kKeys{"item_red_key", "item_blue_key", "item_green_key"};

std::string pictureOf(const std::string& key) { return key.substr(5); }  // "item_red_key" -> "red_key"

class VillaWindowTest : public lock_test::LockRoom {
protected:
    engine::GameObject* door = nullptr;
    engine::GameObject* indoor = nullptr;
    engine::GameObject* win = nullptr;
    engine::GameObject* zone = nullptr;
    engine::GameObject* flash = nullptr;
    // Read by room(), so a test has to set it before build(); it then holds for relaunches as
    // well.
    bool withFlash = false;

    void prepareServices() override {
        s->w->services().audio = std::make_shared<engine::NullAudioBackend>();
        s->w->services().streamingAssets = s->w.folder;
        // Both music pieces go into the bundle so that a change from mainbgm to mainbgm2 has a
        // clip to change to.
        sound_test::writeBundle(s->w.folder / "bgm", {{"mainbgm", 30}, {"mainbgm2", 30}}, 2);
        sound_test::writeBundle(s->w.folder / "se", {{"hako_open", 1}}, 1);
    }

    // keyStats follows the order of kKeys: red, blue, green. {"USED", "AVAILABLE", "USED"} thus
    // leaves the blue key to insert.
    void build(const std::string& lockStat, const std::array<const char*, 3>& keyStats) {
        std::vector<Row> rows{{"a_window_input_box", lockStat, "A", "Win"}};
        for (size_t i = 0; i < kKeys.size(); ++i) rows.push_back({kKeys[i], keyStats[i], "A", "Get"});
        LockRoom::build(rows);
        room();
    }

    void room() {
        auto* page = s->page<A>("A");
        door = picture("window_obj", page->gameObject(), true);
        // "E" waits under evacuation; indoors() detects the move by finding it under pages.
        indoor = s->holder("E", s->evacuation);
        for (const char* key : kKeys) s->item(key);
        if (withFlash) {
            flash = s->holder("MyFade", s->ui);
            flash->setActive(false);
            flash->addComponent<engine::Image>()->color = {1, 1, 1, 0};
            flash->addComponent<myFade>();
        }
        win = window("A", "w_a_window_input_box");
        zone = button("a_window_atari", win);
        // The keyhole script sits on the tap zone. It needs the item box to use up a key and the
        // three pictures, each hidden at first, to show it inserted.
        auto* keyholes = zone->addComponent<a_window_atari>();
        keyholes->itemController = s->items->refAs<ItemController>();
        keyholes->queryManager = s->query->refAs<QueryManager>();
        keyholes->red_key = picture("red_key", win, false)->ref();
        keyholes->blue_key = picture("blue_key", win, false)->ref();
        keyholes->green_key = picture("green_key", win, false)->ref();
        auto* lock = win->addComponent<a_window_input_box>();
        wire(*lock);
        // Left unset without a flash, which is the case in which music and view stay as they are.
        if (flash) lock->MyFade = flash->getComponent<myFade>()->refAs<myFade>();
        win->setActive(true);
    }

    // Starts the room with the music of the terrace playing and the keys not yet used in hand.
    void start() {
        // Frames advance the test's clock, but loading the bundle may need real time, so the loop
        // sleeps as well. It gives up after 5000 rounds of at least 1 ms, and the ASSERT then ends
        // start() alone, not the test.
        for (int i = 0; i < 5000 && !sound->isLoaded("bgm"); ++i) {
            s->w.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(sound->isLoaded("bgm"));
        sound->playBGM("mainbgm");
        // The hand is worked out from the rows, so a key marked USED before a relaunch is not
        // dealt out a second time.
        Names hand;
        for (const char* key : kKeys)
            if (stat(key) == "AVAILABLE") hand.push_back(key);
        LockRoom::start("A", hand);
    }

    // A key goes in when it is in focus at the tap; a frame passes before the caller looks at the
    // result.
    void insert(const std::string& key) {
        select(key);
        tap(zone);
        s->w.frames(1);
    }
    bool inserted(const std::string& key) { return win->findChild(pictureOf(key))->activeSelf(); }
    bool indoors() { return indoor->parent() == s->pages; }
};

TEST_F(VillaWindowTest, ThreeKeysInAnyOrderOverSeveralVisitsOpenTheVillaAcrossARelaunch) {
    // Three of the six orders, chosen so that each key comes first, second and last once.
    const std::array<std::array<const char*, 3>, 3> orders{{
        {"item_red_key", "item_blue_key", "item_green_key"},
        {"item_green_key", "item_red_key", "item_blue_key"},
        {"item_blue_key", "item_green_key", "item_red_key"},
    }};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::string(order[0]) + ", " + order[1] + ", " + order[2]);
        build("NOT_OPEN", {"AVAILABLE", "AVAILABLE", "AVAILABLE"});
        start();

        s->upwin->push("w_a_window_input_box");
        insert(order[0]);
        EXPECT_TRUE(inserted(order[0]));
        EXPECT_EQ(stat(order[0]), "USED");
        EXPECT_EQ(slotOf(order[0]), -1);
        tap(zone);  // nothing in focus: only the check
        s->upwin->pop();

        relaunch([&] { room(); });
        // start() deals out the two remaining keys, and the restore has to show the first one's
        // picture from its USED row.
        start();
        EXPECT_TRUE(inserted(order[0])) << "the key inserted before the relaunch is still in";
        EXPECT_FALSE(inserted(order[1]));
        EXPECT_FALSE(inserted(order[2]));

        s->upwin->push("w_a_window_input_box");
        insert(order[1]);
        EXPECT_EQ(stat("a_window_input_box"), "NOT_OPEN");
        s->upwin->pop();

        s->upwin->push("w_a_window_input_box");
        insert(order[2]);
        // Unlike the code locks there is no second of waiting: insert() lets a single frame pass.
        EXPECT_EQ(stat("a_window_input_box"), "OPEN");
        for (const char* key : kKeys) {
            EXPECT_EQ(stat(key), "USED") << key;
            EXPECT_TRUE(inserted(key)) << key;
        }
        EXPECT_TRUE(s->w.logged("室内がいけるようになる"));
        EXPECT_FALSE(door->activeSelf()) << "the shutters of the villa are gone";
        EXPECT_FALSE(zone->activeSelf());
        EXPECT_TRUE(stack().empty()) << "the window closes";
    }
}

TEST_F(VillaWindowTest, AnotherItemInFocusInsertsNothing) {
    // The red key is the one still missing, so a letter wrongly taken for a key would open the
    // window and show at once.
    build("NOT_OPEN", {"AVAILABLE", "USED", "USED"});
    s->item("item_letter");
    start();
    // The letter is not among kKeys, so start() does not deal it out; it gets its slot by hand.
    s->items->ItemGetOnStart("item_letter");
    s->upwin->push("w_a_window_input_box");
    insert("item_letter");
    EXPECT_EQ(stat("a_window_input_box"), "NOT_OPEN");
    EXPECT_EQ(stat("item_red_key"), "AVAILABLE");
    EXPECT_GE(slotOf("item_letter"), 0);
    EXPECT_GE(slotOf("item_red_key"), 0);
    EXPECT_EQ(stack(), (Names{"w_a_window_input_box"}));
}

TEST_F(VillaWindowTest, WithoutAFlashTheWindowStillOpensButTheMusicAndTheViewStay) {
    build("NOT_OPEN", {"AVAILABLE", "USED", "USED"});
    start();
    s->upwin->push("w_a_window_input_box");
    insert("item_red_key");
    EXPECT_EQ(stat("a_window_input_box"), "OPEN");
    EXPECT_FALSE(door->activeSelf());
    EXPECT_TRUE(stack().empty());
    // Three seconds are well past the half-second wait that a flash would take, so a late change
    // would show up.
    s->w.seconds(3);
    EXPECT_FALSE(indoors());
    EXPECT_EQ(sound->bgmSource.clip, "mainbgm");
    EXPECT_FALSE(sound->IsFadeStopping);
}

TEST_F(VillaWindowTest, TheFlashFadesTheMusicAndCarriesThePlayerIndoors) {
    withFlash = true;
    build("NOT_OPEN", {"USED", "AVAILABLE", "USED"});
    start();
    s->upwin->push("w_a_window_input_box");
    insert("item_blue_key");
    EXPECT_EQ(stat("a_window_input_box"), "OPEN");
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_TRUE(sound->IsFadeStopping) << "the music fades out";
    s->w.seconds(0.4);
    EXPECT_FALSE(indoors()) << "the flash waits half a second";
    // By 3.4 s in all, the view has moved, the second piece is the current clip and the flash has
    // switched itself off.
    s->w.seconds(3);
    EXPECT_TRUE(indoors());
    EXPECT_EQ(sound->bgmSource.clip, "mainbgm2");
    EXPECT_FALSE(flash->activeSelf()) << "the flash is over";
}

TEST_F(VillaWindowTest, AnOpenWindowAtAreaStartLeavesNoKeyholeAndNoShutters) {
    // All four rows are as a solved window leaves them; the restore must hide the door and the
    // zone without repeating the move indoors.
    build("OPEN", {"USED", "USED", "USED"});
    start();
    EXPECT_FALSE(zone->activeSelf());
    EXPECT_FALSE(door->activeSelf());
    EXPECT_FALSE(indoors()) << "a restore does not move the view";
}

}  // namespace
