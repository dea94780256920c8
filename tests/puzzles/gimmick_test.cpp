// The item-use gimmicks and the standalone item targets in a small room: the real window stack
// and item box, the save in a temporary database, taps through the input path.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "puzzles/windows/c_body_atari.h"
#include "puzzles/windows/c_in_sea_1_atari.h"
#include "puzzles/windows/w_b_floor.h"
#include "puzzles/windows/w_b_island.h"
#include "puzzles/windows/w_c_in_sea_1.h"
#include "puzzles/windows/w_c_sea.h"
#include "puzzles/windows/w_c_seat.h"
#include "puzzles/windows/w_d_fish_object.h"
#include "puzzles/windows/w_d_fish_object_screw.h"
#include "puzzles/windows/w_d_water_tank.h"
#include "puzzles/windows/w_e_tv_stand.h"
#include "puzzles/windows/w_g_window.h"
#include "puzzles/windows/water_tank_animation.h"
#include "scene/area_scene_fixture.h"
#include "scene/room_feedback.h"
#include "sound/sound_manager.h"

using area_test::AreaScene;
using area_test::Row;
using Names = std::vector<std::string>;

namespace {

// Common ground for the gimmick tests: it owns one scene and wraps its window stack, item box and
// database in short helpers. A test goes through a fixed order: build the scene from database
// rows, add pages, windows and scripts, call start so that the scripts restore themselves from the
// stored words, then push a window, select an item and tap. Results are read from four sides that
// can disagree: the stored word, the item box, the window stack and the window really on show.
class GimmickTest : public ::testing::Test {
protected:
    std::unique_ptr<AreaScene> s;

    // Tests that loop over cases come here once per case. Every object pointer from the previous
    // scene is dead afterwards, so a fixture's room() has to assign all its members again.
    void build(const std::vector<Row>& rows) {
        // Without the reset, the assignment below would construct the new scene before the old one
        // is destroyed.
        s.reset();  // one engine at a time
        s = std::make_unique<AreaScene>(rows);
    }

    // The scene's bindings, for whichever of them the script has.
    template <class T>
    void wire(T& c) {
        // Each binding is found by member name on the static type T. A script without that member
        // simply skips the line, so a renamed field compiles and stays unbound, and a call through
        // a base class pointer fills only the members the base has.
        if constexpr (requires { c.itemController; }) c.itemController = s->items->refAs<ItemController>();
        if constexpr (requires { c.queryManager; }) c.queryManager = s->query->refAs<QueryManager>();
        if constexpr (requires { c.upwinController; }) c.upwinController = s->upwin->refAs<UpwinController>();
        if constexpr (requires { c.screenController; }) c.screenController = s->screens->refAs<ScreenController>();
    }

    // Attaches a script as the scene file would: fields set and bindings filled before it wakes.
    template <class Script>
    Script* attach(engine::GameObject* o, std::function<void(Script&)> fields = {}) {
        // Adding a component to an active object would wake it at once with empty fields. The
        // fields callback runs after wire, so it can also replace a binding, and the object is
        // left active whatever it was before.
        o->setActive(false);
        auto* script = o->addComponent<Script>();
        wire(*script);
        if (fields) fields(*script);
        o->setActive(true);
        return script;
    }

    // A window that is itself a button, or a tappable child that is one.
    engine::GameObject* button(const std::string& name, engine::GameObject* parent) {
        auto* o = s->tappable(name, parent);
        o->addComponent<engine::Button>();
        return o;
    }
    engine::GameObject* window(const std::string& area, const std::string& name) {
        return s->holder(name, s->container(area));
    }

    // Start-up of the room, with the restores of the window scripts done.
    void start(const std::string& area) {
        // All windows and scripts a test wants restored must exist before this call. A script
        // attached later has missed the start and needs its Init called by hand.
        s->start(area);
        s->w.frames(2);
    }

    // Takes an item into the item box (no close-up) and selects it.
    engine::GameObject* select(const std::string& item) {
        // Looked up while the item still lies in hiddenbox; after ItemGet the tests find it under
        // Itembox. The same pointer is then focused by ItemUse and returned for comparison with
        // ItemFocusObj.
        engine::GameObject* b = s->hiddenbox->findChild(item);
        s->items->ItemGet(item, {}, false);
        s->items->ItemUse(b);
        return b;
    }
    // Tells whether the item lies in one of the boxes 0 to 11, whatever its stored word says. The
    // two can differ: the sunglasses are USED and still held.
    bool held(const std::string& item) {
        for (int i = 0; i < 12; ++i)
            if (s->ui->find("Itembox/box" + std::to_string(i) + "/" + item)) return true;
        return false;
    }

    std::string stat(const std::string& name) { return s->query->GetObjectData(name); }
    // Null when nothing is on show and also when several windows are, so comparing the result with
    // a window proves that it is the only one shown.
    engine::GameObject* shown() { return s->show->childCount() == 1 ? s->show->child(0) : nullptr; }
    // Oldest name first, so the window on top is the last entry.
    const Names& stack() { return s->upwin->LIFO; }
};

// ---------------------------------------------------------------- gimmicks on the common base

// The three gimmicks whose item swaps their window for the next state and reopens it.
struct SwapCase {
    // Class name under which the script is created from a string, so it has to match the
    // registered name exactly.
    const char* script;
    const char* area;
    // Database row of the gimmick. The window is named after it with w_ in front: b_floor gives
    // w_b_floor.
    const char* row;
    // Word stored in the row once the item has been used; the restart test starts from it.
    const char* word;
    const char* item;
    const char* tapChild;  // empty: the window itself is the button
    // Name the replaced window carries from the moment it gives up its own until it is destroyed.
    const char* oldName;
};
// First entry traced: item_cloth tapped on w_b_floor stores clean in b_floor, renames that window
// to w_b_floor_dirty and passes the name w_b_floor to the replacement. Other tests pick entries by
// index, so the order matters: 0 is the floor, 1 the stand with the lock, 2 the blind.
const SwapCase kSwaps[] = {
    {"w_b_floor", "B", "b_floor", "clean", "item_cloth", "", "w_b_floor_dirty"},
    {"w_e_tv_stand", "E", "e_tv_stand", "unlock", "item_matna_key", "keylock", "w_e_tv_stand_lock"},
    {"w_g_window", "G", "g_window", "g_blind_2", "item_blind_key", "", "w_g_window_blind_1"},
};

class SwapGimmickTest : public GimmickTest {
protected:
    // A reference rather than a pointer, because this window is destroyed by the swap and the
    // reference then tests false. The replacement survives, so a plain pointer is enough for it.
    engine::ObjRef closed;
    engine::GameObject* next = nullptr;
    engine::GameObject* tapTarget = nullptr;
    engine::ObjRef oil;
    engine::GameObject* blind = nullptr;

    // The gimmick's window, its replacement, and the room objects the floor and the blind touch.
    void room(const SwapCase& c, const std::string& firstWord) {
        build({{c.row, firstWord, c.area, "Win"},
               {c.item, "AVAILABLE", "A", "Get"},
               {"item_cork", "AVAILABLE", "A", "Get"}});
        s->item(c.item);
        s->item("item_cork");
        s->page<B>("B");
        s->page<E>("E");
        s->page<G>("G");
        oil = s->holder("oil_obj", s->pages->findChild("B"))->ref();
        blind = s->holder("blind_obj", s->pages->findChild("G"));
        // Starts hidden, so a visible blind later on must have been raised by the gimmick.
        blind->setActive(false);

        const std::string name = std::string("w_") + c.row;
        // With no tapChild the window is the button. For the TV stand the window is a plain holder
        // and the tap goes to its child keylock.
        engine::GameObject* win =
            std::string(c.tapChild).empty() ? button(name, s->container(c.area)) : window(c.area, name);
        tapTarget = std::string(c.tapChild).empty() ? win : button(c.tapChild, win);
        // The suffix keeps the replacement from being found under the window's name, and its loss
        // later proves the renaming.
        next = window(c.area, name + "_next");
        closed = win->ref();
        win->setActive(false);
        // Created by name, so only the common base type is known here. The steps of attach are
        // therefore done by hand in the same order: inactive, add, bind, set w_open, activate.
        auto* gimmick = dynamic_cast<w_item_use_common*>(win->addComponent(c.script));
        ASSERT_NE(gimmick, nullptr) << "registered under its class name";
        wire(*gimmick);
        gimmick->w_open = next->ref();
        win->setActive(true);
        start(c.area);
    }
};

// Runs each swap live and checks all its traces together: item, stored word, names, stack, shown
// window and the objects on the room screens.
TEST_F(SwapGimmickTest, TheRightItemIsUsedUpAndTheNextStateTakesOverTheWindow) {
    for (const auto& c : kSwaps) {
        SCOPED_TRACE(c.script);
        room(c, "NOT_OPEN");
        const std::string name = std::string("w_") + c.row;
        s->upwin->push(name);
        select(c.item);
        // Taken before the tap, because the reference already reads as empty once the window is
        // marked for destruction and could no longer supply the name.
        engine::GameObject* old = closed.get();
        s->tap(tapTarget);
        // Destruction waits for the end of the frame: the old window's last name is still readable.
        EXPECT_EQ(old->name(), c.oldName);

        EXPECT_EQ(stat(c.item), "USED");
        EXPECT_EQ(stat(c.row), c.word);
        EXPECT_FALSE(held(c.item));
        EXPECT_EQ(next->name(), name);
        EXPECT_FALSE(closed) << "the old window is disposed of";
        // The stack keeps names, not windows. Its single entry is unchanged, but the name now
        // belongs to the replacement, which is why that one is shown.
        EXPECT_EQ(stack(), Names{name});
        EXPECT_EQ(shown(), next) << "the window reopens in its new state";
        EXPECT_EQ(static_cast<bool>(oil), std::string(c.script) != "w_b_floor") << "the oil stain leaves screen B";
        EXPECT_EQ(blind->activeSelf(), std::string(c.script) == "w_g_window") << "the blind goes up on screen G";
    }
}

// The first tap is made empty-handed, the second with the cork focused. The replacement keeping
// its _next name shows that no swap has begun.
TEST_F(SwapGimmickTest, AnotherItemOrNoItemChangesNothingAndTheItemStays) {
    for (const auto& c : kSwaps) {
        SCOPED_TRACE(c.script);
        room(c, "NOT_OPEN");
        s->upwin->push(std::string("w_") + c.row);
        s->tap(tapTarget);
        select("item_cork");
        s->tap(tapTarget);
        EXPECT_TRUE(held("item_cork"));
        EXPECT_EQ(stat(c.row), "NOT_OPEN");
        EXPECT_EQ(stat("item_cork"), "AVAILABLE");
        EXPECT_TRUE(closed);
        EXPECT_EQ(next->name(), std::string("w_") + c.row + "_next");
    }
}

// A tap that changes nothing is still answered: a lock rattles and shakes back to where it
// was, anything else tells what is there; the wrong item is told that nothing happens.
TEST_F(SwapGimmickTest, ATapThatChangesNothingIsAnsweredAndTheItemStays) {
    struct Case {
        const SwapCase& gimmick;
        bool isLock;
        const char* lookText;
        const char* sound;  // of the tap without an item
        const char* logged;
    };
    // The floor and the window answer with a look, the TV stand with a rattle whose log names the
    // tapped child.
    const Case cases[] = {
        {kSwaps[0], false, "Slippery oil.", room_feedback::NOTHING_SE, "RoomFeedback/look: （通常）Slippery oil."},
        {kSwaps[1], true, "", room_feedback::LOCKED_SE, "RoomFeedback/locked: （通常）keylock"},
        {kSwaps[2], false, "", room_feedback::NOTHING_SE, "RoomFeedback/look"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gimmick.script);
        room(c.gimmick, "NOT_OPEN");
        auto* sound = Singleton<SoundManager>::Instance(*s->w);
        sound->isPause = true;  // held requests stay queued where the test can read them
        auto* gimmick = closed->getComponent<w_item_use_common>();
        ASSERT_NE(gimmick, nullptr);
        // Set after the script has woken, which works because both fields are consulted at the
        // moment of the tap.
        gimmick->isLock = c.isLock;
        gimmick->lookText = c.lookText;
        s->upwin->push(std::string("w_") + c.gimmick.row);
        s->w.frames(1);
        // Kept from before the first tap, so that both shakes are measured against the same
        // resting place.
        const float restX = tapTarget->localPosition().x;

        // Emptied right before the tap, so the comparison below proves that the tap asked for
        // exactly one sound and not just for this one among others.
        sound->seRequestQueue.clear();
        s->tap(tapTarget);
        EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{c.sound}));
        EXPECT_TRUE(s->w.logged(c.logged));
        s->w.frames(5);
        // Five frames in, a shake is still under way. A lock must be off its resting x by now and
        // anything else must still be on it.
        EXPECT_EQ(tapTarget->localPosition().x != restX, c.isLock) << "only a lock shakes";
        s->tap(tapTarget);  // a shake on a shake comes back to the same place
        // Waits a full shake counted from the second tap, plus a margin. A shake that took the
        // displaced x of the first one as its resting place would end beside restX.
        s->w.seconds(LockShake::SECONDS + 0.1);
        EXPECT_FLOAT_EQ(tapTarget->localPosition().x, restX);

        select("item_cork");
        // Needed for the TV stand: its taps without an item have already logged
        // RoomFeedback/locked, and the check further down that no such line exists would fail on
        // them.
        s->w.clearLog();
        sound->seRequestQueue.clear();
        s->tap(tapTarget);
        EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{room_feedback::NOTHING_SE}));
        EXPECT_TRUE(s->w.logged("RoomFeedback/nothingHappens"));
        EXPECT_FALSE(s->w.logged("RoomFeedback/locked"));
        EXPECT_TRUE(held("item_cork"));
        EXPECT_EQ(stat(c.gimmick.row), "NOT_OPEN");
    }
}

// The database already holds the final word and no item is selected, so the end state can only
// come from the restore at start. It must match the one a live swap leaves behind.
TEST_F(SwapGimmickTest, AfterARestartTheStoredWordRebuildsTheRoomWithoutAnyItem) {
    for (const auto& c : kSwaps) {
        SCOPED_TRACE(c.script);
        room(c, c.word);
        const std::string name = std::string("w_") + c.row;
        EXPECT_EQ(next->name(), name);
        EXPECT_FALSE(closed);
        EXPECT_EQ(static_cast<bool>(oil), std::string(c.script) != "w_b_floor");
        EXPECT_EQ(blind->activeSelf(), std::string(c.script) == "w_g_window");
        s->upwin->push(name);
        EXPECT_EQ(shown(), next);
    }
}

TEST_F(SwapGimmickTest, TheLoweredBlindIsHiddenAtAreaStart) {
    room(kSwaps[2], "g_blind_1");
    // room() has left the blind hidden, so it is shown by hand first. Otherwise the check would
    // pass even if Init did nothing.
    blind->setActive(true);
    // Init is called by name with the stored word as its argument; ok tells that the call went
    // through.
    ASSERT_TRUE(engine::callMethod(*closed->getComponent<w_g_window>(), "Init", {std::string("g_blind_1")}).ok);
    s->w.frames(1);
    EXPECT_FALSE(blind->activeSelf());
    EXPECT_TRUE(closed);
}

// Here no window is replaced: the palm view opens on top of the island, which keeps its name and
// its place on the stack.
class IslandTest : public GimmickTest {
protected:
    engine::GameObject* island = nullptr;
    engine::GameObject* palm = nullptr;

    void room(const std::string& islandWord) {
        build({{"b_island", islandWord, "B", "Win"}, {"item_telescope", "AVAILABLE", "C", "Get"}});
        s->item("item_telescope");
        s->page<B>("B");
        island = button("w_b_island", s->container("B"));
        attach<w_b_island>(island);
        palm = window("B", "w_b_palm_1");
        start("B");
    }
};

TEST_F(IslandTest, TheTelescopeOpensThePalmViewAtOnceAndEveryLaterTapToo) {
    room("NOT_OPEN");
    s->upwin->push("w_b_island");
    s->tap(island);
    EXPECT_EQ(stack(), Names{"w_b_island"}) << "nothing without the telescope";

    select("item_telescope");
    s->tap(island);
    EXPECT_EQ(stat("item_telescope"), "USED");
    EXPECT_EQ(stat("b_island"), "palm_1");
    EXPECT_FALSE(held("item_telescope"));
    EXPECT_EQ(stack(), (Names{"w_b_island", "w_b_palm_1"}));
    EXPECT_EQ(shown(), palm);

    s->upwin->pop();
    // The telescope has left the box and nothing is selected, so this opening rests on the
    // gimmick's own state.
    s->tap(island);
    EXPECT_EQ(shown(), palm) << "no item needed any more";
}

TEST_F(IslandTest, AfterARestartWithPalm1ATapOpensThePalmViewWithoutAnyItem) {
    room("palm_1");
    s->upwin->push("w_b_island");
    s->tap(island);
    EXPECT_EQ(stack(), (Names{"w_b_island", "w_b_palm_1"}));
    // Opening from the stored word must not mark the item as used.
    EXPECT_EQ(stat("item_telescope"), "AVAILABLE");
}

class SeatTest : public GimmickTest {
protected:
    engine::ObjRef seat;
    engine::GameObject* keylock = nullptr;
    engine::GameObject* open = nullptr;

    // Both tests begin from the same locked seat with its window already open, so the room is
    // built here and not by a room() with a word.
    void SetUp() override {
        build({{"c_seat", "lock", "C", "Win"},
               {"item_airplane_key", "AVAILABLE", "E", "Get"},
               {"item_cork", "AVAILABLE", "A", "Get"}});
        // An empty scene registered under the name the gimmick asks for, so that the load at the
        // end has something to open.
        s->w.scenes->files["EndingScene"] = R"({"objects":[]})";
        s->item("item_airplane_key");
        s->item("item_cork");
        s->page<C>("C");
        engine::GameObject* win = window("C", "w_c_seat");
        keylock = button("keylock", win);
        open = window("C", "w_c_seat_open");
        attach<w_c_seat>(win, [&](auto& g) { g.w_open = open->ref(); });
        // A reference, because the unlocked seat is destroyed and the test asks whether it is
        // gone.
        seat = win->ref();
        start("C");
        s->upwin->push("w_c_seat");
    }
    bool ending() { return s->w->services().prefs->hasKey("ENDING"); }
};

TEST_F(SeatTest, TheAeroplaneKeyUnlocksTheSeatStoresTheClearAndLoadsTheEnding) {
    auto* sound = Singleton<SoundManager>::Instance(*s->w);
    sound->isPause = true;  // held requests stay queued where the test can read them
    select("item_airplane_key");
    // Cleared after the selection, so the two sounds compared below both belong to the tap on the
    // lock.
    sound->seRequestQueue.clear();
    s->tap(keylock);

    // The key turns in the lock with its click before anything else happens.
    EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{"decision28", room_feedback::KEY_TURN_SE}));
    EXPECT_FALSE(held("item_airplane_key"));
    s->w.seconds(w_c_seat::UNLOCK_SECONDS / 2);
    // The turn runs towards negative angles. Keeping a margin of 10 from both ends shows a turn in
    // progress rather than one not begun or already finished, which requires UNLOCK_TURN to lie
    // below -20.
    EXPECT_LT(keylock->rotation(), -10.0f);
    EXPECT_GT(keylock->rotation(), w_c_seat::UNLOCK_TURN + 10);
    EXPECT_TRUE(seat) << "the seat stays in view while the key turns";
    // existing looks for a fade manager without creating one, so null means that no scene change
    // has been asked for.
    EXPECT_EQ(Singleton<FadeManager>::existing(*s->w), nullptr) << "no fade yet";
    EXPECT_FALSE(ending());
    s->tap(keylock);  // a second tap during the turn starts nothing more
    // Together with the first half this is one full turn plus 0.05 seconds. Had the second tap
    // restarted the turn, it would be only about halfway now and no clear would be stored.
    s->w.seconds(w_c_seat::UNLOCK_SECONDS / 2 + 0.05);

    EXPECT_EQ(s->w->services().prefs->getString("ENDING"), "CLEAR");
    EXPECT_FALSE(held("item_airplane_key"));
    EXPECT_EQ(open->name(), "w_c_seat");
    EXPECT_FALSE(seat) << "the locked seat is disposed of";
    // The clear is recorded under ENDING in the preferences, while the database row keeps the word
    // it started with.
    EXPECT_EQ(stat("c_seat"), "lock") << "the seat keeps no word of its own";
    FadeManager* fader = Singleton<FadeManager>::existing(*s->w);
    ASSERT_NE(fader, nullptr);
    EXPECT_TRUE(fader->isFading);

    // Long enough for the fade to run and the ending scene to become active.
    s->w.seconds(1.2);
    EXPECT_EQ(s->w->activeSceneName(), "EndingScene");
}

// A tap without an item takes the Exception path, one with the wrong item the NotSelect path.
// Neither may store the clear, dispose of the seat or start a fade.
TEST_F(SeatTest, AnotherItemOrNoItemOnlyLogs) {
    s->tap(keylock);
    EXPECT_TRUE(s->w.logged("Exception"));
    select("item_cork");
    s->tap(keylock);
    EXPECT_TRUE(s->w.logged("NotSelect"));
    EXPECT_TRUE(held("item_cork"));
    EXPECT_FALSE(ending());
    EXPECT_TRUE(seat);
    EXPECT_EQ(Singleton<FadeManager>::existing(*s->w), nullptr) << "no scene change was asked for";
}

TEST(ItemUseCommon, ChecksTakesAnyItemOfTheListAndConsumesThatOne) {
    // A gimmick that answers to two items, bound by a scene control to Checks.
    class either : public w_item_use_common {
    public:
        either() : w_item_use_common("either") {}
        void InitTask(const std::string&) override {}
        // Names only the cork, while the list below has the cloth as well. Using the cloth later
        // therefore proves that Checks goes by the list.
        std::string TargetItemName() override { return "item_cork"; }
        std::vector<std::string> TargetItemNames() override { return {"item_cork", "item_cloth"}; }
        void Skip() override { ++skips; }
        void Select() override { ++selects; }
        void NotSelect() override { ++misses; }
        void Exception() override { ++exceptions; }
        void Dependencies() override {}
        int skips = 0, selects = 0, misses = 0, exceptions = 0;
    };
    AreaScene s({{"item_cork", "AVAILABLE", "A", "Get"},
                 {"item_cloth", "AVAILABLE", "A", "Get"},
                 {"item_bottle", "AVAILABLE", "B", "Get"}});
    for (const char* item : {"item_cork", "item_cloth", "item_bottle"}) s.item(item);
    s.start();
    // Items fill the boxes in the order taken: cork in box0, cloth in box1, bottle in box2. The
    // paths used below depend on it.
    for (const char* item : {"item_cork", "item_cloth", "item_bottle"}) s.items->ItemGet(item, {}, false);
    auto* g = s.w->createObject("either")->addComponent<either>();
    g->itemController = s.items->refAs<ItemController>();

    // Nothing is focused yet, so this goes to Exception.
    g->Checks();
    EXPECT_EQ(g->exceptions, 1);
    s.items->ItemUse(s.ui->find("Itembox/box1/item_cloth"));
    g->Checks();
    EXPECT_EQ(g->selects, 1);
    EXPECT_EQ(g->skips, 1) << "Skip follows Select";
    EXPECT_EQ(s.ui->find("Itembox/box1/item_cloth"), nullptr) << "the focused one of the list is consumed";
    EXPECT_NE(s.ui->find("Itembox/box0/item_cork"), nullptr);
    // Still looked up in box2: the test counts on the boxes not closing up after the cloth has
    // left box1.
    s.items->ItemUse(s.ui->find("Itembox/box2/item_bottle"));
    g->Checks();
    EXPECT_EQ(g->misses, 1);
    // With isSkip set, Checks goes straight to Skip although the focused bottle is not on the
    // list: skips rises from 1 to 2 and selects stays at 1.
    g->isSkip = true;
    g->Checks();
    EXPECT_EQ(g->skips, 2);
    EXPECT_EQ(g->selects, 1);
}

// ---------------------------------------------------------------- the fish object chain

class FishObjectTest : public GimmickTest {
protected:
    engine::GameObject* fish = nullptr;
    engine::GameObject* eye = nullptr;
    // Index 0 is the slot fish_atari1 with its scale fish_parts4, index 1 is fish_atari2 with
    // fish_parts5.
    engine::GameObject* atari[2] = {};
    engine::GameObject* scale[2] = {};

    // The defaults describe the stage in which the scales matter: the eye lock still shut and the
    // screw still attached.
    void room(const std::string& fishWord, const std::string& eyeWord = "NOT_OPEN",
              const std::string& screwWord = "attach") {
        build({{"d_fish_object", fishWord, "D", "Win"},
               {"d_fish_object_input_box", eyeWord, "D", ""},
               {"d_fish_object_screw", screwWord, "D", ""},
               {"item_scale_parts_1", "AVAILABLE", "A", "Get"},
               {"item_scale_parts_2", "AVAILABLE", "B", "Get"},
               {"item_screwdriver", "AVAILABLE", "B", "Get"}});
        for (const char* item : {"item_scale_parts_1", "item_scale_parts_2", "item_screwdriver"}) s->item(item);
        s->page<D>("D");
        fish = window("D", "w_d_fish_object");
        atari[0] = button("fish_atari1", fish);
        atari[1] = button("fish_atari2", fish);
        scale[0] = s->holder("fish_parts4", fish);
        scale[1] = s->holder("fish_parts5", fish);
        eye = window("D", "w_d_fish_object_input_box");
        attach<w_d_fish_object>(fish, [&](auto& f) {
            f.w_d_fish_object_input_box = eye->ref();
            f.Delobjctes = {fish->ref()};
        });
        start("D");
    }
};

TEST_F(FishObjectTest, BothScalesInEitherOrderOnEitherSlotAndTheWindowChangesOnlyAfterTheSecond) {
    struct Case {
        const char* first;
        int firstSlot;
        const char* second;
        int secondSlot;
    };
    // Covers both orders of the scales and both orders of the slots, so neither scale may be tied
    // to a slot.
    const Case cases[] = {
        {"item_scale_parts_1", 0, "item_scale_parts_2", 1},
        {"item_scale_parts_2", 0, "item_scale_parts_1", 1},
        {"item_scale_parts_1", 1, "item_scale_parts_2", 0},
        {"item_scale_parts_2", 1, "item_scale_parts_1", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " on " + std::to_string(c.firstSlot + 1));
        room("d_fish_object_1");
        EXPECT_FALSE(scale[0]->activeSelf());
        EXPECT_FALSE(scale[1]->activeSelf());
        s->upwin->push("w_d_fish_object");

        select(c.first);
        s->tap(atari[c.firstSlot]);
        EXPECT_FALSE(held(c.first));
        EXPECT_TRUE(scale[c.firstSlot]->activeSelf());
        // The first scale changes only what is seen: it leaves the box and appears on its slot,
        // while all stored words stay as they were. The fish and both scale rows change with the
        // second one.
        EXPECT_EQ(stat("d_fish_object"), "d_fish_object_1");
        EXPECT_EQ(stat(c.first), "AVAILABLE");
        EXPECT_EQ(shown(), fish);

        select(c.second);
        s->tap(atari[c.secondSlot]);
        EXPECT_EQ(stat("item_scale_parts_1"), "USED");
        EXPECT_EQ(stat("item_scale_parts_2"), "USED");
        EXPECT_EQ(stat("d_fish_object"), "d_fish_object_2");
        // The fish gives up its name and the eye window receives it, so the single entry on the
        // stack now leads to the eye lock.
        EXPECT_EQ(fish->name(), "w_d_fish_object_attached");
        EXPECT_EQ(eye->name(), "w_d_fish_object");
        EXPECT_EQ(stack(), Names{"w_d_fish_object"});
        EXPECT_EQ(shown(), eye) << "the eye lock opens in place of the fish";
    }
}

TEST_F(FishObjectTest, AnotherItemOnASlotDoesNothing) {
    room("d_fish_object_1");
    s->upwin->push("w_d_fish_object");
    s->tap(atari[0]);
    select("item_screwdriver");
    s->tap(atari[0]);
    EXPECT_TRUE(held("item_screwdriver"));
    EXPECT_FALSE(scale[0]->activeSelf());
    EXPECT_EQ(fish->name(), "w_d_fish_object");
}

TEST_F(FishObjectTest, TheAttachedStageIsRebuiltOnlyWhileTheEyeIsShutAndTheScrewIn) {
    struct Case {
        const char* fishWord;
        const char* eyeWord;
        const char* screwWord;
        bool eyeTakesOver;
    };
    // The eye takes over only for the first row, where all three words fit. One scale stage too
    // early or an eye already open is enough to leave the names alone, since a later window may
    // own the name by then.
    const Case cases[] = {
        {"d_fish_object_2", "NOT_OPEN", "attach", true},
        {"d_fish_object_1", "NOT_OPEN", "attach", false},
        {"d_fish_object_2", "OPEN", "attach", false},
        {"d_fish_object_2", "OPEN", "detach", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fishWord) + " " + c.eyeWord + " " + c.screwWord);
        room(c.fishWord, c.eyeWord, c.screwWord);
        EXPECT_EQ(eye->name() == "w_d_fish_object", c.eyeTakesOver);
        EXPECT_EQ(fish->name() == "w_d_fish_object_attached", c.eyeTakesOver);
    }
}

TEST_F(FishObjectTest, TheScrewdriverFreesTheBellyAndTheDetachedWindowTakesTheName) {
    room("d_fish_object_2", "OPEN", "attach");
    engine::GameObject* store = window("D", "w_d_store");
    engine::ObjRef cover = s->holder("fish_cover", store)->ref();
    engine::GameObject* screwWin = window("D", "w_d_fish_object_screw");
    engine::GameObject* screw = button("fish_parts2", screwWin);
    engine::GameObject* detached = window("D", "w_d_fish_object_detach");
    auto* gimmick = attach<w_d_fish_object_screw>(screwWin, [&](auto& g) { g.w_open = detached->ref(); });
    // The screw window was attached after the room had started, so its restore is run here by hand
    // with the word the row holds.
    ASSERT_TRUE(engine::callMethod(*gimmick, "Init", {std::string("attach")}).ok);
    s->w.frames(1);
    // What the opened eye lock has done: the screw window carries the fish object's name.
    fish->setName("w_d_fish_object_close");
    // Must happen before the push, which finds windows by name. The fish gives the name up first,
    // so it does not belong to two windows.
    screwWin->setName("w_d_fish_object");
    engine::ObjRef screwRef = screwWin->ref();

    // The store lies underneath to show that the swap reopens only the top window: the same two
    // names are expected on the stack afterwards.
    s->upwin->push("w_d_store");
    s->upwin->push("w_d_fish_object");
    ASSERT_EQ(shown(), screwWin);
    select("item_screwdriver");
    s->tap(screw);
    EXPECT_EQ(stat("item_screwdriver"), "USED");
    EXPECT_EQ(stat("d_fish_object_screw"), "detach");
    EXPECT_FALSE(held("item_screwdriver"));
    EXPECT_FALSE(screwRef) << "the screw window is disposed of";
    EXPECT_FALSE(cover) << "the belly plate in the dining room goes too";
    EXPECT_EQ(detached->name(), "w_d_fish_object");
    EXPECT_EQ(stack(), (Names{"w_d_store", "w_d_fish_object"}));
    EXPECT_EQ(shown(), detached);
}

// ---------------------------------------------------------------- standalone item targets

class WaterTankTest : public GimmickTest {
protected:
    // Refers to the same object as tank. The restart test asks this reference because the hungry
    // tank is destroyed there, while after a live feeding the tank survives under another name.
    engine::ObjRef hungry;
    engine::GameObject* fed = nullptr;
    engine::GameObject* tank = nullptr;
    engine::Image* after = nullptr;

    void room(const std::string& tankWord) {
        build({{"d_water_tank", tankWord, "D", "Win"}, {"item_fish_bait", "AVAILABLE", "C", "Get"}});
        s->item("item_fish_bait");
        s->page<D>("D");
        tank = button("w_d_water_tank", s->container("D"));
        fed = window("D", "w_d_water_tank_feed_2");
        after = s->holder("after", fed)->addComponent<engine::Image>();
        after->raycastTarget = false;
        fed->addComponent<water_tank_animation>();
        attach<w_d_water_tank>(tank, [&](auto& t) {
            t.w_d_water_tank_feed_2 = fed->ref();
            t.Delobjctes = {tank->ref()};
        });
        hungry = tank->ref();
        start("D");
    }
};

// The two windows trade names: the fed one becomes w_d_water_tank and the hungry one
// w_d_water_tank_feed_2. The stack entry stays the same and now shows the fed fish.
TEST_F(WaterTankTest, TheBaitFeedsTheFishAndTheFedFishOpenUnderTheTanksName) {
    room("feed_1");
    s->upwin->push("w_d_water_tank");
    select("item_fish_bait");
    s->tap(tank);
    EXPECT_EQ(stat("item_fish_bait"), "USED");
    EXPECT_EQ(stat("d_water_tank"), "feed_2");
    EXPECT_FALSE(held("item_fish_bait"));
    EXPECT_EQ(fed->name(), "w_d_water_tank");
    EXPECT_EQ(tank->name(), "w_d_water_tank_feed_2");
    EXPECT_EQ(stack(), Names{"w_d_water_tank"});
    EXPECT_EQ(shown(), fed);
    // Read before another frame has passed, so this is the starting value of the fade.
    EXPECT_FLOAT_EQ(after->alpha(), 0.0f) << "the fed fish fade in as the window opens";
}

TEST_F(WaterTankTest, WithoutTheBaitTheTankStaysHungry) {
    room("feed_1");
    s->upwin->push("w_d_water_tank");
    s->tap(tank);
    // The logged text says that the value is already on the stack: the tap without bait ends in a
    // refused duplicate, and the open window stays as it is.
    EXPECT_TRUE(s->w.logged("（例外）スタック上に既に値が存在します。（重複）"));
    EXPECT_EQ(stat("d_water_tank"), "feed_1");
    EXPECT_EQ(shown(), tank);
    EXPECT_EQ(fed->name(), "w_d_water_tank_feed_2");
}

TEST_F(WaterTankTest, AfterARestartWithFeed2TheFedFishReplaceTheHungryOnes) {
    room("feed_2");
    EXPECT_EQ(fed->name(), "w_d_water_tank");
    EXPECT_FALSE(hungry);
    // Name and prefix are passed apart here; w_ and d_water_tank together give w_d_water_tank, the
    // name the fed window took over at start.
    s->upwin->push("d_water_tank", "w_");
    EXPECT_EQ(shown(), fed);
}

// The goggles can be used in two places, on the hit zone of the sea and in the blurry view it
// opens. Both share the zone's isGoogleUsed flag, which decides which view a later tap on the zone
// opens.
class SeaTest : public GimmickTest {
protected:
    c_in_sea_1_atari* zone = nullptr;
    engine::GameObject* zoneObj = nullptr;
    engine::GameObject* blurry = nullptr;
    engine::GameObject* underWater = nullptr;

    void room(const std::string& seaWord) {
        build({{"c_sea", seaWord, "C", "Win"}, {"item_goggles", "AVAILABLE", "B", "Get"}});
        s->item("item_goggles");
        s->page<C>("C");
        engine::GameObject* sea = window("C", "w_c_sea");
        zoneObj = button("c_in_sea_1_atari", sea);
        // Attached before the blurry view, because that window's atari field needs a reference to
        // this script.
        zone = attach<c_in_sea_1_atari>(zoneObj);
        sea->addComponent<w_c_sea>();
        blurry = button("w_c_in_sea_1", s->container("C"));
        attach<w_c_in_sea_1>(blurry, [&](auto& w) { w.atari = zone->refAs<c_in_sea_1_atari>(); });
        underWater = window("C", "w_c_in_sea_2");
        start("C");
        s->upwin->push("w_c_sea");
    }
};

TEST_F(SeaTest, WithoutGogglesTheBlurryViewOpensAndTheGogglesPutOnThereShowTheViewUnderWater) {
    room("in_sea_1");
    s->tap(zoneObj);
    EXPECT_EQ(shown(), blurry);
    s->tap(blurry);
    EXPECT_EQ(shown(), blurry) << "nothing happens without the goggles";

    select("item_goggles");
    s->tap(blurry);
    EXPECT_EQ(stat("item_goggles"), "USED");
    EXPECT_EQ(stat("c_sea"), "in_sea_2");
    EXPECT_FALSE(held("item_goggles"));
    // The view under water takes the place of the blurry one instead of lying on top of it, so one
    // pop leads back to the sea.
    EXPECT_EQ(stack(), (Names{"w_c_sea", "w_c_in_sea_2"}));
    // The goggles were put on in the blurry view, so the flag reached the zone through the atari
    // field.
    EXPECT_TRUE(zone->isGoogleUsed);

    s->upwin->pop();
    s->tap(zoneObj);
    EXPECT_EQ(shown(), underWater) << "the sea's hit zone now opens the view under water";
}

TEST_F(SeaTest, TheGogglesWorkOnTheSeasHitZoneDirectly) {
    room("in_sea_1");
    select("item_goggles");
    s->tap(zoneObj);
    EXPECT_EQ(stat("item_goggles"), "USED");
    EXPECT_EQ(stat("c_sea"), "in_sea_2");
    EXPECT_FALSE(held("item_goggles"));
    // Same stack as by way of the blurry view, which is not opened at all here.
    EXPECT_EQ(stack(), (Names{"w_c_sea", "w_c_in_sea_2"}));
}

TEST_F(SeaTest, AfterARestartWithInSea2TheViewUnderWaterOpensWithoutGoggles) {
    room("in_sea_2");
    // The flag is restored from the stored word in_sea_2, not from the item, whose own word stays
    // AVAILABLE.
    EXPECT_TRUE(zone->isGoogleUsed);
    s->tap(zoneObj);
    EXPECT_EQ(shown(), underWater);
    EXPECT_EQ(stat("item_goggles"), "AVAILABLE");
}

// The hit zone sits on the room screen, not in a window, and is clicked through its button
// directly. The focused item decides what opens: the view with the sunglasses, the case without
// them.
class BodyTest : public GimmickTest {
protected:
    engine::GameObject* body = nullptr;
    engine::GameObject* view = nullptr;
    engine::GameObject* briefcase = nullptr;

    void room(const std::string& sunglassesWord) {
        build({{"item_sungrass", sunglassesWord, "C", "Get"}, {"c_case", "NOT_OPEN", "C", "Win"}});
        // Seeds the progress step with 9, a value the game's write replaces with 1. That tells a
        // step taken from one left alone, which an initial 0 or 1 might blur.
        s->query->dbManager->Execute(
            "INSERT INTO ProgressDataSource (object_name, clear_stat, isclear) VALUES ('item_sungrass', 'USED', 9)");
        s->item("item_sungrass");
        s->page<C>("C");
        body = button("c_body_atari", s->pages->findChild("C"));
        attach<c_body_atari>(body);
        view = window("C", "w_c_body_2");
        briefcase = window("C", "w_c_case");
        start("C");
    }
    // Gives 1 once the step has been taken, 9 while the seeded value is untouched and -1 if the
    // row is missing.
    int progressDone() {
        auto rows = s->query->dbManager->Query<ProgressDataSource>(
            "SELECT id, isclear FROM ProgressDataSource WHERE object_name = 'item_sungrass'");
        return rows.empty() ? -1 : rows.front().isclear;
    }
};

TEST_F(BodyTest, TheSunglassesShowTheViewAndAreMarkedUsedButStayInTheBox) {
    room("AVAILABLE");
    engine::GameObject* glasses = select("item_sungrass");
    body->getComponent<engine::Button>()->click();
    EXPECT_EQ(shown(), view);
    EXPECT_EQ(stat("item_sungrass"), "USED");
    EXPECT_EQ(progressDone(), 1);
    // Unlike the items of the other gimmicks, the sunglasses are not consumed: they stay in the
    // box and keep the focus, so they can be used again.
    EXPECT_TRUE(held("item_sungrass"));
    EXPECT_EQ(s->items->ItemFocusObj.get(), glasses);
}

TEST_F(BodyTest, SunglassesAlreadyUsedAreNotWrittenAgain) {
    room("USED");
    select("item_sungrass");
    body->getComponent<engine::Button>()->click();
    EXPECT_EQ(shown(), view);
    // The stored word was already USED, so the view opens but the seeded 9 survives. A repeated
    // write would have turned it into 1.
    EXPECT_EQ(progressDone(), 9) << "no second write, so no progress step is taken";
}

TEST_F(BodyTest, WithoutTheSunglassesTheCaseOpens) {
    room("AVAILABLE");
    body->getComponent<engine::Button>()->click();
    EXPECT_EQ(shown(), briefcase);
    EXPECT_EQ(stat("item_sungrass"), "AVAILABLE");
}

// Needs no room or item box: the scripts wake as soon as they are added to active objects and log
// at once, without a frame in between.
TEST(GimmickBinding, AMissingTapSourceIsLoggedAndNothingElseHappens) {
    testing_support::TestWorld w;
    auto* seatWin = w->createObject("w_c_seat");
    seatWin->addComponent<w_c_seat>();
    auto* floorWin = w->createObject("w_b_floor");
    floorWin->addComponent<w_b_floor>();
    // The message names the object that should carry the button: the child keylock for the seat,
    // the window itself for the floor.
    EXPECT_TRUE(w.logged("w_c_seat/Awake: （例外）「keylock」にButtonがないため、タップを受け付けられません。"));
    EXPECT_TRUE(w.logged("w_b_floor/Awake: （例外）「w_b_floor」にButtonがないため、タップを受け付けられません。"));
}

}  // namespace
