// The locks that build their own slots: the wooden box's sliding tiles, the entrance door's
// marks and the flipping shells. Their tap counting and display at any pace, the success timer
// that every later tap judges afresh, their conditions, and what their success and their
// restore after a relaunch do to the room.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "puzzles/lock_room.h"
#include "puzzles/windows/w_b_wood_box_input_box.h"
#include "puzzles/windows/w_d_entrance_input_box.h"
#include "puzzles/windows/w_d_shell_input_box.h"

namespace {

using lock_test::Names;
using lock_test::Row;

// ---------------------------------------------------------------- the wooden box

class WoodenBoxTest : public lock_test::LockRoom {
protected:
    // The two close-ups trade names when the lock opens: unlockedBox takes over "item_wood_box"
    // and lockedBox becomes "item_wood_box_backup". The tests therefore keep both pointers and
    // compare name() rather than looking a close-up up by name.
    engine::GameObject* lockedBox = nullptr;
    engine::GameObject* unlockedBox = nullptr;
    std::array<engine::GameObject*, 4> tiles{};
    w_b_wood_box_input_box* box = nullptr;

    void build(const std::string& lockStat) {
        LockRoom::build({{"b_wood_box_input_box", lockStat, "B", ""}, {"item_wood_box", "AVAILABLE", "B", "Get"}});
        room();
    }
    // Builds from the inside out: close-ups, slot buttons, tiles, then the script with its
    // controllers. The window is switched on last, so that a script waking up with it finds its
    // slots in place.
    void room() {
        s->page<B>("B");
        s->item("item_wood_box");
        engine::GameObject* closeUps = s->upItem->findChild("Hiddens");
        lockedBox = s->holder("item_wood_box", closeUps);
        unlockedBox = s->holder("item_wood_box_unlock", closeUps);
        engine::GameObject* win = window("B", "w_b_wood_box_input_box");
        for (int k = 1; k <= 4; ++k) button("input" + std::to_string(k), win);
        // The tiles hang under "mask" and not directly under the window, so they are kept as
        // pointers here for height() to read.
        engine::GameObject* mask = s->holder("mask", win);
        for (int k = 1; k <= 4; ++k) tiles[k - 1] = picture("input_disp" + std::to_string(k), mask, true);
        box = win->addComponent<w_b_wood_box_input_box>();
        wire(*box);
        win->setActive(true);
    }
    // The box examined in its close-up, its lock opened over it.
    void openLock() {
        s->upitem->open("item_wood_box");
        s->upwin->push("w_b_wood_box_input_box", "", true);
        ASSERT_EQ(shown(), box->gameObject());
    }
    float height(int k) const { return tiles[k - 1]->localPosition().y; }
};

TEST_F(WoodenBoxTest, ATileSlidesThroughItsThreeHeightsAndWrapsToTheBottom) {
    build("NOT_OPEN");
    start("B");
    openLock();
    // A tile starts at value 0, height -90. Three taps take it to -30, 30 and 93 for the values 1,
    // 2 and 3, and the fourth brings it back to -90, which is why Locknums[0] reads 0 afterwards.
    for (float expected : {-30.0f, 30.0f, 93.0f, -90.0f}) {
        tapSlot(box, 1);
        // A slide lasts 0.5 s, so after 0.6 s the tile is at rest and its height can be compared.
        s->w.seconds(0.6);
        EXPECT_NEAR(height(1), expected, 0.01f);
    }
    EXPECT_EQ(box->Locknums[0], 0);
    EXPECT_TRUE(requested("pura_btn"));
}

TEST_F(WoodenBoxTest, EveryTapCountsWhileATileIsStillSliding) {
    // 0.5 s slides: at these paces most taps land while the tile is on its way.
    for (double pace : {0.05, 0.1, 0.3, 0.45}) {
        SCOPED_TRACE(pace);
        // A new room for each pace sets the slot back to 0, without which the n % 4 below would
        // not hold from the second pace on.
        build("NOT_OPEN");
        start("B");
        openLock();
        for (int n = 1; n <= 18; ++n) {
            tapSlot(box, 2);
            // The count is checked before the clock moves, so it must change with the tap and not
            // with the end of the slide. Tap 4 wraps to 0 and tap 18 gives 18 % 4 = 2. At a pace
            // of 0.05 s about ten taps fall within one slide.
            EXPECT_EQ(box->Locknums[1], n % 4);
            s->w.seconds(pace);
        }
        s->w.seconds(0.6);
        EXPECT_NEAR(height(2), 30.0f, 0.01f) << "18 taps: the tile rests at the height of 2";
    }
}

TEST_F(WoodenBoxTest, ATapThatBreaksTheRowInTheLastSecondKeepsTheBoxShut) {
    build("NOT_OPEN");
    start("B");
    openLock();
    enter(box, {0, 2, 1, 3});
    s->w.seconds(0.9);
    // Slot 1 moves from 0 to 1 and the row reads 1, 2, 1, 3 with a tenth of a second left. The two
    // seconds after it would show a success that the tap had failed to stop.
    tapSlot(box, 1);
    s->w.seconds(2);
    EXPECT_EQ(stat("b_wood_box_input_box"), "NOT_OPEN");
    tapSlot(box, 1, 3);
    s->w.seconds(1.1);
    EXPECT_EQ(stat("b_wood_box_input_box"), "OPEN") << "the row shown again opens it";
}

TEST_F(WoodenBoxTest, OpeningItShowsTheUnlockedBoxInItsCloseUp) {
    build("NOT_OPEN");
    start("B");
    openLock();
    enter(box, {0, 2, 1, 3});
    // 0.9 s and then 0.2 s bracket the delay of one second: still shut at 0.9 s, open by 1.1 s.
    s->w.seconds(0.9);
    EXPECT_EQ(stat("b_wood_box_input_box"), "NOT_OPEN");
    s->w.seconds(0.2);
    EXPECT_EQ(stat("b_wood_box_input_box"), "OPEN");
    EXPECT_TRUE(s->w.logged("w_b_wood_box_input_boxのSTATを更新します。 === OPEN"));
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(unlockedBox->name(), "item_wood_box");
    EXPECT_EQ(lockedBox->name(), "item_wood_box_backup");
    EXPECT_EQ(s->upitem->currentObjectName, "item_wood_box");
    EXPECT_EQ(unlockedBox->parent(), s->upItem->findChild("Show")) << "the player now examines the open box";
}

TEST_F(WoodenBoxTest, RestoresFromItsStatWordAtAreaStart) {
    // The lock's row decides here. With OPEN the close-ups swap and the box is not put into a
    // slot, though its own item row says AVAILABLE.
    build("OPEN");
    start("B");
    EXPECT_EQ(unlockedBox->name(), "item_wood_box");
    EXPECT_EQ(lockedBox->name(), "item_wood_box_backup");
    EXPECT_EQ(slotOf("item_wood_box"), -1);

    // AVAILABLE in the lock's row is the reverse case: the close-ups keep their names and the box
    // gets a slot again.
    build("AVAILABLE");
    start("B");
    EXPECT_EQ(unlockedBox->name(), "item_wood_box_unlock");
    EXPECT_GE(slotOf("item_wood_box"), 0) << "the box is handed back";
    EXPECT_EQ(s->upitem->currentObjectName, "") << "without its close-up";
}

// ---------------------------------------------------------------- the entrance door

class EntranceTest : public lock_test::LockRoom {
protected:
    // Kept as a reference because a success disposes of this door: the reference then tests false,
    // where a plain pointer would dangle. openDoor lives on and can stay a pointer.
    engine::ObjRef closedDoor;
    engine::GameObject* openDoor = nullptr;
    engine::GameObject* win = nullptr;
    w_d_entrance_input_box* door = nullptr;

    void build(const std::string& letterStat) {
        LockRoom::build({{"d_entrance", "NOT_OPEN", "D", "Win"},
                         {"d_entrance_input_box", "NOT_OPEN", "D", ""},
                         {"item_letter", letterStat, "B", "Get"}});
        room();
    }
    void room() {
        s->page<D>("D");
        s->item("item_letter");
        closedDoor = s->holder("w_d_entrance", s->container("D"))->ref();
        openDoor = s->holder("w_d_entrance_open", s->container("D"));
        win = window("D", "w_d_entrance_input_box");
        for (int k = 1; k <= 4; ++k) {
            button("input" + std::to_string(k), win);
            // Slot 2, for one, owns "input_disp2_1" to "input_disp2_3", all hidden at first
            // because its value 0 shows no mark.
            for (int n = 1; n <= 3; ++n)
                picture("input_disp" + std::to_string(k) + "_" + std::to_string(n), win, false);
        }
        door = win->addComponent<w_d_entrance_input_box>();
        wire(*door);
        door->w_d_entrance_open = openDoor->ref();
        door->Delobjctes = {closedDoor};
        win->setActive(true);
    }
    void openLock() {
        s->upwin->push("w_d_entrance");
        s->upwin->push("w_d_entrance_input_box");
    }
    // The marks shown in slot k's row, as the flags 1 … 3.
    std::vector<bool> marks(int k) {
        // A value v shows the first v marks, so 2 reads as true, true, false.
        std::vector<bool> out;
        for (int n = 1; n <= 3; ++n)
            out.push_back(win->findChild("input_disp" + std::to_string(k) + "_" + std::to_string(n))->activeSelf());
        return out;
    }
    void expectOpenDoor() {
        EXPECT_FALSE(closedDoor) << "the locked door is disposed of";
        EXPECT_EQ(openDoor->name(), "w_d_entrance");
    }
};

TEST_F(EntranceTest, TheMarksOfTheLetterOpenTheDoorOnlyWhileTheLetterIsHeld) {
    struct Case {
        const char* letter;
        bool opens;
        const char* logged;
    };
    // USED is refused just like NOT_AVAILABLE: the condition asks for the letter in hand, not for
    // a letter found at some time.
    const Case cases[] = {
        {"AVAILABLE", true, "クリア条件を満たしています。 === w_d_entrance_input_box item_letter === AVAILABLE"},
        {"NOT_AVAILABLE", false,
         "クリア条件を満たしていません === w_d_entrance_input_box item_letter === NOT_AVAILABLE"},
        {"USED", false, "クリア条件を満たしていません === w_d_entrance_input_box item_letter === USED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        build(c.letter);
        start("D");
        openLock();
        EXPECT_TRUE(s->w.logged(c.logged));
        enter(door, {1, 0, 2, 3});
        EXPECT_EQ(marks(1), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(marks(2), (std::vector<bool>{false, false, false}));
        EXPECT_EQ(marks(3), (std::vector<bool>{true, true, false}));
        EXPECT_EQ(marks(4), (std::vector<bool>{true, true, true}));
        EXPECT_TRUE(requested("pura_btn"));
        if (!c.opens) {
            s->w.seconds(2);
            EXPECT_EQ(stat("d_entrance_input_box"), "NOT_OPEN");
            continue;
        }
        // A tap in the last second breaks the row on screen, and with it the success.
        s->w.seconds(0.9);
        tapSlot(door, 4);
        EXPECT_EQ(marks(4), (std::vector<bool>{false, false, false})) << "the wrap to 0 hides the row's marks";
        s->w.seconds(2);
        EXPECT_EQ(stat("d_entrance_input_box"), "NOT_OPEN");
        // Slot 4 went from 3 to 0 with the tap above; three taps bring it back to 3, and the full
        // second runs anew, as the checks at 0.9 s and 1.1 s prove.
        tapSlot(door, 4, 3);
        s->w.seconds(0.9);
        EXPECT_EQ(stat("d_entrance_input_box"), "NOT_OPEN");
        s->w.seconds(0.2);
        EXPECT_EQ(stat("d_entrance_input_box"), "OPEN");
        EXPECT_TRUE(requested("entrance_open"));
        expectOpenDoor();
        // The stack is compared by names, not objects. The entry pushed for the closed door now
        // leads to the open one, which bears the name.
        EXPECT_EQ(stack(), (Names{"w_d_entrance"}));
        EXPECT_EQ(shown(), openDoor);
    }
}

TEST_F(EntranceTest, ARelaunchAfterOpeningTheDoorLeavesTheLetterInItsSlot) {
    build("AVAILABLE");
    start("D", {"item_letter"});
    openLock();
    enter(door, {1, 0, 2, 3});
    s->w.seconds(1.1);
    ASSERT_EQ(stat("d_entrance_input_box"), "OPEN");
    ASSERT_EQ(slotOf("item_letter"), 0);

    // The letter's close-up puts it back before the door restores its open look.
    relaunch([&] { room(); });
    start("D", {"item_letter"});
    s->w.frames(1);
    expectOpenDoor();
    EXPECT_EQ(slotOf("item_letter"), 0) << "the letter is still needed for the iron plate";
    EXPECT_EQ(stat("item_letter"), "AVAILABLE");
    s->upwin->push("w_d_entrance");
    EXPECT_EQ(shown(), openDoor);
}

// ---------------------------------------------------------------- the shell box

class ShellBoxTest : public lock_test::LockRoom {
protected:
    engine::GameObject* win = nullptr;
    engine::GameObject* box = nullptr;
    engine::ObjRef redKey;
    w_d_shell_input_box* shells = nullptr;

    // Unlike the other two fixtures this one also starts the area, so both stats must be final
    // when passed in; a test that changes one later uses setStat.
    void build(const std::string& lockStat, const std::string& gogglesStat) {
        LockRoom::build({{"d_shell_input_box", lockStat, "D", ""},
                         {"item_goggles", gogglesStat, "B", "Get"},
                         {"item_red_key", "NOT_AVAILABLE", "D", "Get"}});
        s->page<D>("D");
        s->item("item_red_key");
        s->holder("item_red_key", s->upItem->findChild("Hiddens"));
        win = window("D", "w_d_shell_input_box");
        for (int k = 1; k <= 5; ++k) button("input" + std::to_string(k), win);
        box = picture("box", win, false);
        // The key lies inside "box", which is hidden until the lock opens. It is kept as a
        // reference because taking it destroys it.
        redKey = button("redkey", box)->ref();
        shells = win->addComponent<w_d_shell_input_box>();
        wire(*shells);
        shells->Redkeyobj = redKey->getComponent<engine::Button>()->refAs<engine::Button>();
        win->setActive(true);
        start("D");
    }
    // The shells shown upside down, 1 … 5.
    std::vector<bool> flipped() {
        std::vector<bool> out;
        // A flipped shell is mirrored, so the sign of its x scale tells the state without asking
        // the script.
        for (int k = 1; k <= 5; ++k) out.push_back(win->findChild("input" + std::to_string(k))->localScale().x < 0);
        return out;
    }
    bool anyShellTappable() {
        for (int k = 1; k <= 5; ++k)
            if (win->findChild("input" + std::to_string(k))->getComponent<engine::Button>()->interactable) return true;
        return false;
    }
    // Needs the window open and the box showing. Taking the key has four effects: it fills a slot,
    // sets the row to AVAILABLE, removes the key from the box and opens its close-up.
    void takeTheRedKey() {
        tap(redKey.get());
        s->w.frames(1);
        EXPECT_GE(slotOf("item_red_key"), 0);
        EXPECT_EQ(stat("item_red_key"), "AVAILABLE");
        EXPECT_FALSE(redKey);
        EXPECT_EQ(s->upitem->currentObjectName, "item_red_key");
    }
};

TEST_F(ShellBoxTest, FlipsOpenOnlyAfterTheGogglesWereUsedAndTheBoxReopened) {
    build("NOT_OPEN", "AVAILABLE");
    s->upwin->push("w_d_shell_input_box");
    // The answer is every shell flipped but the fourth. The row is right here, yet the goggles are
    // still AVAILABLE.
    for (int k : {1, 2, 3, 5}) tapSlot(shells, k);
    EXPECT_EQ(flipped(), (std::vector<bool>{true, true, true, false, true}));
    EXPECT_TRUE(requested("hako_open2"));
    s->w.seconds(2);
    EXPECT_EQ(stat("d_shell_input_box"), "NOT_OPEN");

    setStat("item_goggles", "USED");
    // Two taps turn shell 5 back and over again, so the right row is entered anew after the
    // goggles changed.
    tapSlot(shells, 5, 2);
    s->w.seconds(2);
    EXPECT_EQ(stat("d_shell_input_box"), "NOT_OPEN") << "the box was not opened again";

    // The lock goes by the condition as it stood when the window opened; closing and reopening
    // makes it read USED.
    s->upwin->pop();
    s->upwin->push("w_d_shell_input_box");
    tapSlot(shells, 5, 2);
    s->w.seconds(0.5);
    tapSlot(shells, 4);  // breaks the row: unlike the other two locks, the shells start over
    s->w.seconds(1.5);
    EXPECT_EQ(stat("d_shell_input_box"), "NOT_OPEN");
    tapSlot(shells, 4);
    s->w.seconds(0.9);
    EXPECT_EQ(stat("d_shell_input_box"), "NOT_OPEN");
    s->w.seconds(0.2);
    EXPECT_EQ(stat("d_shell_input_box"), "OPEN");
    EXPECT_TRUE(requested("hako_open"));
    EXPECT_TRUE(box->activeSelf());
    EXPECT_FALSE(anyShellTappable());
    tapSlot(shells, 1);
    EXPECT_EQ(flipped(), (std::vector<bool>{true, true, true, false, true})) << "the shells stay as they are";
    EXPECT_EQ(stack(), (Names{"w_d_shell_input_box"}));
    EXPECT_EQ(shown(), win) << "the window stays open on the opened box";
    takeTheRedKey();
}

TEST_F(ShellBoxTest, AnOpenBoxAtAreaStartShowsTheKeyAndNoLongerFlips) {
    // Nothing is tapped in this test before the checks: the OPEN row alone has to show the box and
    // switch the shells off.
    build("OPEN", "USED");
    EXPECT_TRUE(box->activeSelf());
    EXPECT_FALSE(anyShellTappable());
    s->upwin->push("w_d_shell_input_box");
    takeTheRedKey();
}

}  // namespace
