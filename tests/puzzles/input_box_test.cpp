// The code-lock widget: slot cycling, the one-second success, the clear conditions, the three
// variants and the asynchronous symbol pictures.
#include "puzzles/base/input_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "data/query_manager.h"
#include "data/records.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/resource_bundle_writer.h"
#include "platform/sqlite_database.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "puzzles/base/input_box_fish.h"
#include "puzzles/base/input_box_keycase.h"
#include "puzzles/base/input_box_reheater.h"
#include "puzzles/base/symbol_pictures.h"
#include "sound/sound_manager.h"
#include "support/test_world.h"

namespace {

// Stands in for a lock script: counts what the widget tells it.
class InputBoxTestReceiver : public engine::Component {
public:
    int setups = 0;
    std::vector<double> successes;  // game time of each success
    void _Inputbox_setup_complete() { ++setups; }
    void _Inputbox_success() { successes.push_back(world().time()); }
};
// The operations are registered under their names because the widget reaches the scripts on its
// own object by name. A component without them, such as the Image in EveryScriptOnTheObjectIsTold,
// is passed over.
const engine::ClassRegistration<InputBoxTestReceiver> receiverReg("InputBoxTestReceiver", "Component", [](auto& c) {
    c.method("_Inputbox_setup_complete", &InputBoxTestReceiver::_Inputbox_setup_complete);
    c.method("_Inputbox_success", &InputBoxTestReceiver::_Inputbox_success);
});

// The entry at index i is the picture of digit i, so kDigits[Locknums[k]] is the sprite a slot's
// display should hold after a tap.
const std::vector<std::string> kDigits = {"up_st_04_no_0", "up_st_04_no_1", "up_st_04_no_2", "up_st_04_no_3",
                                          "up_st_04_no_4", "up_st_04_no_5", "up_st_04_no_6", "up_st_04_no_7",
                                          "up_st_04_no_8", "up_st_04_no_9"};

// Keeps the order of the entries, which matters because getConditions walks them in order and
// stops at the first failure or at "none". Callers store the result in a local, since
// getConditions takes a pointer.
ClearConditions conditionsOf(const std::vector<ClearConditions::Entry>& entries) {
    ClearConditions c;
    for (auto& [k, v] : entries) c.Add(k, v);
    return c;
}

class InputBoxTest : public ::testing::Test {
protected:
    testing_support::TestWorld w;
    QueryManager* db = nullptr;
    // Belongs to the lock made last: makeLock replaces it on each call, and it is null before the
    // first. A test that builds a lock by hand sets it itself or keeps its own receivers.
    InputBoxTestReceiver* receiver = nullptr;

    void SetUp() override {
        db = w->createObject("QueryManager")->addComponent<QueryManager>();
        db->dbManager->CreateTable<ObjectDataSource>();
        db->dbManager->CreateTable<ProgressDataSource>();
    }

    // Deletes before inserting, so a second call for the same name replaces the word instead of
    // leaving two rows for it.
    void stat(const std::string& name, const std::string& word) {
        db->dbManager->Execute("DELETE FROM ObjectDataSource WHERE name = ?", name);
        db->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, ?)", name, word);
    }

    // A lock window with `slots` button and display children, brought to life at the end.
    template <class Box>
    Box* makeLock(int slots) {
        auto* o = w->createObject("w_test_input_box");
        // The object stays inactive while it is built. The widget looks for its slots and reports
        // its setup when it first becomes active, so the children, the query manager and the
        // receiver must all be in place by then.
        o->setActive(false);
        // Child names count from 1 while Locknums, input_btns and answers count from 0: "input1"
        // drives Locknums[0].
        for (int k = 1; k <= slots; ++k) {
            auto* btn = w->createObject("input" + std::to_string(k), o);
            btn->addComponent<engine::Button>();
            btn->addComponent<engine::Image>();
            w->createObject("input_disp" + std::to_string(k), o)->addComponent<engine::Image>();
        }
        auto* box = o->addComponent<Box>();
        box->queryManager = db->refAs<QueryManager>();
        receiver = o->addComponent<InputBoxTestReceiver>();
        o->setActive(true);
        return box;
    }

    // The frame after the load is needed because pictures arrive on a later frame; a tap before it
    // would leave the slot at 0.
    InputBox* symbolLock(int slots, const std::vector<std::string>& pictures) {
        auto* box = makeLock<InputBox>(slots);
        loadSymbolPictures(*box, pictures);
        w.frames(1);
        return box;
    }

    // Clicks the button component directly and runs no frame, so a series of taps takes no game
    // time. Tests of the one-second wait rely on this: the wait starts at the last tap of the
    // series.
    void tap(InputBox* box, int k, int times = 1) {
        auto* btn = box->gameObject()->findChild("input" + std::to_string(k))->getComponent<engine::Button>();
        for (int i = 0; i < times; ++i) btn->click();
    }

    std::string shown(InputBox* box, int k) {
        return box->gameObject()->findChild("input_disp" + std::to_string(k))->getComponent<engine::Image>()->sprite;
    }

    // A lone "none" entry sets isClearconditions to true. A new widget starts with it false, so a
    // test that expects a success has to call this first.
    void meetConditions(InputBox* box) {
        auto none = conditionsOf({{"none", "none"}});
        box->getConditions(&none);
    }
};

// ---------------------------------------------------------------- plain widget

TEST_F(InputBoxTest, InitFindsTheSlotsAndTellsTheScriptsOnce) {
    auto* box = makeLock<InputBox>(4);
    EXPECT_EQ(receiver->setups, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(box->input_btns[i]) << i;
        EXPECT_TRUE(box->input_disps[i]) << i;
    }
    // Slots without a child stay null up to SlotCount, so a lock may have fewer buttons than the
    // widget has room for.
    for (int i = 4; i < InputBox::SlotCount; ++i) {
        EXPECT_FALSE(box->input_btns[i]) << i;
        EXPECT_FALSE(box->input_disps[i]) << i;
    }
    box->gameObject()->setActive(false);
    box->gameObject()->setActive(true);
    EXPECT_EQ(receiver->setups, 1) << "reopening the window does not initialise again";
}

TEST_F(InputBoxTest, ASlotCyclesThroughTheLoadedPictures) {
    struct Case {
        size_t pictures;
    };
    for (Case c : {Case{10}, Case{7}}) {
        SCOPED_TRACE(c.pictures);
        auto* box = symbolLock(1, std::vector<std::string>(kDigits.begin(), kDigits.begin() + c.pictures));
        std::vector<int> seen;
        // One tap more than there are pictures shows both the wrap to 0 and the step after it.
        // With 7 pictures the values are 1, 2, 3, 4, 5, 6, 0, 1.
        for (size_t i = 0; i < c.pictures + 1; ++i) {
            tap(box, 1);
            seen.push_back(box->Locknums[0]);
            EXPECT_EQ(shown(box, 1), kDigits[box->Locknums[0]]);
        }
        std::vector<int> expected;
        for (size_t v = 1; v < c.pictures; ++v) expected.push_back(static_cast<int>(v));
        expected.push_back(0);
        expected.push_back(1);
        EXPECT_EQ(seen, expected);
        // The lock of this round is removed before the next one is built under the same object
        // name.
        w->destroy(box->gameObject());
        w.frames(1);
    }
}

TEST_F(InputBoxTest, PicturesArriveOnALaterFrameEachInItsOwnEntry) {
    auto* box = makeLock<InputBox>(1);
    loadSymbolPictures(*box, {"pic_a", "pic_b", "pic_c"});
    EXPECT_EQ(box->AddressSprites[0], "") << "a load finishes on a later frame";
    tap(box, 1);
    EXPECT_EQ(box->Locknums[0], 0) << "without pictures a tap stays at 0";
    EXPECT_EQ(shown(box, 1), "") << "and shows the empty entry";
    w.frames(1);
    EXPECT_EQ(box->AddressSprites[0], "pic_a");
    EXPECT_EQ(box->AddressSprites[1], "pic_b");
    EXPECT_EQ(box->AddressSprites[2], "pic_c");
    EXPECT_EQ(box->AddressSprites[3], "");
}

TEST_F(InputBoxTest, PicturesMissingFromTheBundleStayEmptyAndAreLogged) {
    // This bundle holds pic_a and pic_c but not pic_missing. It has to be in the world's services
    // before loadSymbolPictures runs, so that the lookup of the missing name can fail.
    engine::ResourceBundleWriter writer;
    std::string error;
    ASSERT_TRUE(writer.add("pic_a", engine::AssetKind::Picture, "png", &error)) << error;
    ASSERT_TRUE(writer.add("pic_c", engine::AssetKind::Picture, "png", &error)) << error;
    ASSERT_TRUE(writer.write(w.folder / "myresources", &error)) << error;
    auto bundle = engine::ResourceBundle::open(w.folder / "myresources");
    ASSERT_TRUE(bundle) << bundle.error().message();
    w->services().resources = std::make_shared<const engine::ResourceBundle>(*bundle);

    auto* box = makeLock<InputBox>(1);
    // Twelve names are two more than the limit of ten that the log message states. Entry 9 is
    // therefore the last to be filled, while entry 1 stays empty for pic_missing and is not closed
    // up by the pictures after it.
    std::vector<std::string> many(12, "pic_c");
    many[0] = "pic_a";
    many[1] = "pic_missing";
    loadSymbolPictures(*box, many);
    w.frames(1);
    EXPECT_EQ(box->AddressSprites[0], "pic_a");
    EXPECT_EQ(box->AddressSprites[1], "");
    EXPECT_EQ(box->AddressSprites[9], "pic_c");
    EXPECT_TRUE(w.logged("pic_missing"));
    EXPECT_TRUE(w.logged("10枚まで"));
}

class InputBoxSuccessTest : public InputBoxTest {
protected:
    InputBox* box = nullptr;
    // The base SetUp must run first, because symbolLock needs the database it creates. The answers
    // and conditions are set before any tap, as a matching tap is what starts the wait.
    void SetUp() override {
        InputBoxTest::SetUp();
        box = symbolLock(4, kDigits);
        box->answers = {2, 4, 4, 3};
        meetConditions(box);
    }
    // Assumes that all four slots stand at 0, so the number of taps equals the value wanted. The
    // row 2, 4, 4, 3 is complete only with the very last tap, which is the one that starts the
    // second.
    void enterAnswer() {
        tap(box, 1, 2);
        tap(box, 2, 4);
        tap(box, 3, 4);
        tap(box, 4, 3);
    }
};

TEST_F(InputBoxSuccessTest, SucceedsOneSecondAfterTheMatchingTapAndOnlyOnce) {
    enterAnswer();
    EXPECT_TRUE(box->isadtime);
    // A frame is a sixtieth of a second, so 59 frames stop just short of the second and two more
    // pass it with a frame to spare for rounding.
    w.frames(59);
    EXPECT_TRUE(receiver->successes.empty()) << "not before a second has passed";
    w.frames(2);
    ASSERT_EQ(receiver->successes.size(), 1u);
    w.seconds(3);
    EXPECT_EQ(receiver->successes.size(), 1u) << "the success is sent once";
    EXPECT_EQ((std::array<int, 9>{2, 4, 4, 3, 0, 0, 0, 0, 0}), box->Locknums) << "the widget keeps its values";
}

// An idle lock lets the frame loop sleep; the second after a matching tap wakes it once, when
// the second is up, and only the success is drawn.
TEST_F(InputBoxSuccessTest, TheSecondAfterAMatchingTapIsTheOnlyTimeItNeedsAFrame) {
    w.framesDrawn(3);
    EXPECT_EQ(w->nextDueIn(), engine::kNeverDue) << "an idle lock";
    enterAnswer();
    w.framesDrawn(2);
    // Two of the sixty frames are used up, which leaves 1 - 2/60, about 0.967 seconds, until the
    // lock next needs a frame.
    EXPECT_NEAR(w->nextDueIn(), 1.0 - 2.0 / 60, 1e-4);
    // This reaches frame 52 after the match, still inside the second. The ten frames that follow
    // run to frame 62 and so include the success.
    EXPECT_FALSE(w.framesDrawn(50)) << "counting the second changes nothing drawn";
    EXPECT_TRUE(w.framesDrawn(10)) << "the success may change what is drawn";
    ASSERT_EQ(receiver->successes.size(), 1u);
    w.framesDrawn(1);
    EXPECT_EQ(w->nextDueIn(), engine::kNeverDue) << "after the success";
}

TEST_F(InputBoxSuccessTest, AFurtherTapWithinTheSecondCancels) {
    enterAnswer();
    w.frames(40);
    // Two thirds of a second have passed. The tap moves slot 4 from 3 to 4, the row no longer
    // matches, and the pending success is dropped rather than delayed.
    tap(box, 4);
    EXPECT_FALSE(box->isadtime);
    w.seconds(3);
    EXPECT_TRUE(receiver->successes.empty());
}

TEST_F(InputBoxSuccessTest, ATapThatKeepsTheRowMatchingRestartsTheSecond) {
    enterAnswer();
    w.frames(40);
    // Slot 1 goes from 2 through 3 to 9, then 0 and 1, and back to 2. The first nine taps break
    // the match and the tenth restores it.
    tap(box, 1, 10);  // once round: the row matches again
    // That makes 80 frames since the first match, so a wait that had not restarted would have
    // ended by now. The 25 frames after it bring the count since the last tap to 65.
    w.frames(40);
    EXPECT_TRUE(receiver->successes.empty()) << "the second started again at the last tap";
    w.frames(25);
    EXPECT_EQ(receiver->successes.size(), 1u);
}

TEST_F(InputBoxSuccessTest, UnmetConditionsBlockSuccessUntilCheckedAgainAfterTheStatChanged) {
    stat("item_telescope", "NOT_AVAILABLE");
    auto telescope = conditionsOf({{"item_telescope", "USED"}});
    // getConditions reads the stats at the time of the call and keeps the outcome in
    // isClearconditions. Later taps use that stored outcome, so a row that matches now starts no
    // success.
    box->getConditions(&telescope);
    EXPECT_FALSE(box->isClearconditions);
    EXPECT_TRUE(w.logged("クリア条件を満たしていません === item_telescope === NOT_AVAILABLE"));

    enterAnswer();
    EXPECT_EQ(shown(box, 4), "up_st_04_no_3") << "taps still show their symbols";
    w.seconds(3);
    EXPECT_TRUE(receiver->successes.empty());

    stat("item_telescope", "USED");
    w.seconds(1);
    EXPECT_FALSE(box->isClearconditions) << "a changed stat counts only once the window is opened again";
    box->getConditions(&telescope);  // the window is opened again
    EXPECT_TRUE(box->isClearconditions);
    // The row already shows the answer, but meeting the conditions does not start the wait by
    // itself. Another tap has to end on a matching row, hence the full turn of ten.
    tap(box, 4, 10);  // once round, back to the answer
    w.seconds(1.1);
    EXPECT_EQ(receiver->successes.size(), 1u);
}

TEST_F(InputBoxTest, ConditionsAreReadInOrderAndTheFirstFailureStops) {
    stat("a_open", "OPEN");
    stat("b_closed", "NOT_OPEN");
    stat("c_closed", "NOT_OPEN");
    struct Case {
        const char* what;
        std::vector<ClearConditions::Entry> entries;
        // The flag is set to this value before the call. Where a change is expected it is the
        // opposite of `after`, so a call that did nothing would fail the case; the two empty lists
        // use equal values to show that the flag is left alone.
        bool before;
        bool after;
        std::vector<std::string> loggedKeys;
    };
    // An entry after "none" is neither checked nor logged: b_closed would fail, yet the flag
    // becomes true. A name without a row counts as a failure, not as something to skip.
    const std::vector<Case> cases = {
        {"none alone", {{"none", "none"}}, false, true, {}},
        {"all met", {{"a_open", "OPEN"}}, false, true, {}},
        {"first fails, later would pass", {{"b_closed", "OPEN"}, {"a_open", "OPEN"}}, true, false, {"b_closed"}},
        {"stops at the first failure", {{"b_closed", "OPEN"}, {"c_closed", "OPEN"}}, true, false, {"b_closed"}},
        {"met, then fails", {{"a_open", "OPEN"}, {"c_closed", "OPEN"}}, true, false, {"c_closed"}},
        {"none ends the walk", {{"a_open", "OPEN"}, {"none", "none"}, {"b_closed", "OPEN"}}, false, true, {}},
        {"a failure before none", {{"b_closed", "OPEN"}, {"none", "none"}}, true, false, {"b_closed"}},
        {"no row reads as empty", {{"no_such_row", "OPEN"}}, true, false, {"no_such_row"}},
        {"empty keeps true", {}, true, true, {}},
        {"empty keeps false", {}, false, false, {}},
    };
    auto* box = makeLock<InputBox>(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w.clearLog();
        box->isClearconditions = c.before;
        auto conditions = conditionsOf(c.entries);
        box->getConditions(&conditions);
        EXPECT_EQ(box->isClearconditions, c.after);
        // All four keys are checked in both directions, so a case also fails if an entry behind
        // the stopping point was still read and logged.
        for (const char* key : {"a_open", "b_closed", "c_closed", "no_such_row"}) {
            bool expected = std::find(c.loggedKeys.begin(), c.loggedKeys.end(), key) != c.loggedKeys.end();
            EXPECT_EQ(w.logged(std::string("クリア条件を満たしていません === ") + key + " === "), expected) << key;
        }
    }
    box->isClearconditions = true;
    box->getConditions(nullptr);
    EXPECT_TRUE(box->isClearconditions) << "absent conditions change nothing";
}

TEST_F(InputBoxTest, EveryScriptOnTheObjectIsTold) {
    // Built by hand because it needs two receivers, one added before the widget and one after it,
    // to show that the position among the components does not matter.
    auto* o = w->createObject("w_two_scripts");
    o->setActive(false);
    w->createObject("input1", o)->addComponent<engine::Button>();
    auto* first = o->addComponent<InputBoxTestReceiver>();
    auto* box = o->addComponent<InputBox>();
    o->addComponent<engine::Image>();  // no such operations: skipped
    auto* second = o->addComponent<InputBoxTestReceiver>();
    o->setActive(true);
    EXPECT_EQ(first->setups, 1);
    EXPECT_EQ(second->setups, 1);
    meetConditions(box);
    tap(box, 1);  // no pictures: the row of zeros matches the zero answer
    w.seconds(1.1);
    EXPECT_EQ(first->successes.size(), 1u);
    EXPECT_EQ(second->successes.size(), 1u);
}

TEST_F(InputBoxTest, ASlotWithoutADisplayStillCounts) {
    auto* o = w->createObject("w_no_display");
    o->setActive(false);
    // The slot has a button but no input_disp1 child, so there is nowhere to show a picture; the
    // value must still advance with each tap.
    w->createObject("input1", o)->addComponent<engine::Button>();
    auto* box = o->addComponent<InputBox>();
    o->setActive(true);
    loadSymbolPictures(*box, kDigits);
    w.frames(1);
    tap(box, 1, 3);
    EXPECT_EQ(box->Locknums[0], 3);
}

TEST_F(InputBoxTest, EveryTapPlaysTheWidgetsTapSoundWhetherOrNotTheConditionsHold) {
    auto* sound = Singleton<SoundManager>::Instance(*w);
    sound->isPause = true;  // held requests stay queued where the test can read them
    struct Case {
        SE_TYPE type;
        const char* played;
    };
    const Case cases[] = {{SE_TYPE::MOKUZAI, "hako_open2"},
                          {SE_TYPE::PANEL, "pura_btn"},
                          {SE_TYPE::TETU, "pura_btn"},
                          {SE_TYPE::UI, "keyboard1"}};
    auto* box = makeLock<InputBox>(1);
    EXPECT_EQ(box->se_type, SE_TYPE::MOKUZAI);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.played);
        // Emptied for each case, so the comparison of the whole queue shows that one tap requests
        // exactly one effect.
        sound->seRequestQueue.clear();
        box->se_type = c.type;
        tap(box, 1);
        EXPECT_EQ(sound->seRequestQueue, (std::deque<std::string>{c.played}));
    }
    // The conditions were never met in this test, so the sounds above cannot have depended on
    // them.
    EXPECT_FALSE(box->isClearconditions);
}

// ---------------------------------------------------------------- variants

TEST_F(InputBoxTest, FishRingsTurnByFortyFiveDegreesInFourSteps) {
    auto* box = makeLock<InputBoxFish>(4);
    // The angle is -45 degrees times the slot's value: 1, 2 and 3 give -45, -90 and -135, the
    // fourth tap returns to 0, and the fifth starts round again with value 1.
    const float expected[] = {-45, -90, -135, 0, -45};
    for (int t = 0; t < 5; ++t) {
        tap(box, 1);
        EXPECT_EQ(box->input_disps[0]->rotation(), expected[t]) << "tap " << t + 1;
    }
    EXPECT_EQ(box->Locknums[0], 1);
    tap(box, 4);
    EXPECT_EQ(box->Locknums[3], 0) << "only the first three rings are bound";
    // Indexes outside the row are ignored: -1 lies before the first slot and 9 is one past the
    // last of the nine.
    box->LockParts(-1);
    box->LockParts(9);
    EXPECT_EQ(box->Locknums[0], 1);
}

TEST_F(InputBoxTest, FishSucceedsOnItsRotations) {
    auto* box = makeLock<InputBoxFish>(3);
    // No pictures are loaded here, as a ring steps through its four positions without them. The
    // answers stand for turns of -45, -135 and -90 degrees.
    box->answers = {1, 3, 2};
    meetConditions(box);
    tap(box, 1, 1);
    tap(box, 2, 3);
    tap(box, 3, 2);
    w.seconds(1.1);
    EXPECT_EQ(receiver->successes.size(), 1u);
}

TEST_F(InputBoxTest, KeycaseArrowsMoveTheirSliderANotchAndGreyOutAtTheEndOfTheTrack) {
    auto* o = w->createObject("w_test_input_box");
    o->setActive(false);
    // The parent's height of 37 cancels the -37 of the displays below it, so a slider in the
    // middle has world height 0 and the expected heights are plain multiples of the 100-unit
    // notch.
    o->setLocalPosition({0, 37, 0});
    for (int k = 1; k <= 3; ++k) {
        for (const char* way : {"_up", "_down"})
            w->createObject("input" + std::to_string(k) + way, o)->addComponent<engine::Button>();
        w->createObject("input_disp" + std::to_string(k), o)->setLocalPosition({25, -37, 0});
    }
    auto* box = o->addComponent<InputBoxKeycase>();
    box->queryManager = db->refAs<QueryManager>();
    receiver = o->addComponent<InputBoxTestReceiver>();
    o->setActive(true);
    // The middle slider of three is used, so that the neighbours on both sides can be checked for
    // staying still.
    auto* upArrow = o->findChild("input2_up")->getComponent<engine::Button>();
    auto* downArrow = o->findChild("input2_down")->getComponent<engine::Button>();
    auto* slider = o->findChild("input_disp2");
    EXPECT_TRUE(upArrow->interactable && downArrow->interactable) << "a slider starts in the middle";

    struct Step {
        engine::Button* arrow;
        // The value names a position and is not a running count: 0 is the middle, 1 the upper end
        // and 2 the lower end.
        int32_t value;
        float height;
        bool upLeft, downLeft;
    };
    // The walk goes from the middle to the top, back through the middle to the bottom, and up to
    // the top again. No step clicks an arrow that the step before has greyed out.
    const Step steps[] = {
        {upArrow, 1, 100, false, true}, {downArrow, 0, 0, true, true},  {downArrow, 2, -100, true, false},
        {upArrow, 0, 0, true, true},    {upArrow, 1, 100, false, true},
    };
    for (const auto& step : steps) {
        step.arrow->click();
        EXPECT_EQ(box->Locknums[1], step.value);
        EXPECT_FLOAT_EQ(slider->position().y, step.height);
        EXPECT_FLOAT_EQ(slider->position().x, 25);
        EXPECT_EQ(upArrow->interactable, step.upLeft);
        EXPECT_EQ(downArrow->interactable, step.downLeft);
    }
    EXPECT_EQ(box->Locknums[0], 0) << "the other sliders stay";
    EXPECT_EQ(box->Locknums[2], 0);
}

TEST_F(InputBoxTest, ReheaterWantsAnUnbrokenRunInTheAnswersOrder) {
    auto* box = makeLock<InputBoxReheater>(4);
    // Each answer is the turn, counted from 0, at which that slot must be pressed. With 3, 0, 2, 1
    // the right order is slot 2, slot 4, slot 3, slot 1.
    box->answers = {3, 0, 2, 1};
    meetConditions(box);

    tap(box, 1);  // the first tap of a run is 0, but slot 1 must come fourth
    EXPECT_EQ(box->Locknums[0], 0);
    EXPECT_EQ(box->clickCount, 0);
    // Slots 2, 4 and 3 receive 0, 1 and 2 as clickCount rises to 3. Every one is right, but the
    // row is still 0, 0, 2, 1 until slot 1 is pressed again and receives 3.
    tap(box, 2);
    tap(box, 4);
    tap(box, 3);
    EXPECT_EQ(box->clickCount, 3);
    w.seconds(1.1);
    EXPECT_TRUE(receiver->successes.empty()) << "slot 1 still holds the wrong 0";
    tap(box, 1);
    EXPECT_EQ((std::array<int, 9>{3, 0, 2, 1, 0, 0, 0, 0, 0}), box->Locknums);
    w.seconds(1.1);
    EXPECT_EQ(receiver->successes.size(), 1u);
}

TEST_F(InputBoxTest, ReheaterRestartsAfterAWrongTap) {
    auto* box = makeLock<InputBoxReheater>(4);
    box->answers = {3, 0, 2, 1};
    meetConditions(box);
    tap(box, 2);
    tap(box, 4);
    // A wrong press still leaves its number in the slot, but it sets clickCount back to 0, so the
    // next press is numbered from 0 again.
    tap(box, 1);  // third tap on slot 1 writes 2: wrong
    EXPECT_EQ(box->clickCount, 0);
    tap(box, 3);  // a new run: 0 where 2 is wanted
    tap(box, 1);  // 0 again
    w.seconds(2);
    EXPECT_TRUE(receiver->successes.empty());
    // The right order overwrites the numbers left by the earlier presses, so nothing has to be
    // cleared by hand before a new attempt.
    tap(box, 2);
    tap(box, 4);
    tap(box, 3);
    tap(box, 1);
    w.seconds(1.1);
    EXPECT_EQ(receiver->successes.size(), 1u);
}

TEST_F(InputBoxTest, ReheaterOpensOnTheRightOrderWhateverWasPressedBefore) {
    struct Case {
        const char* what;
        std::vector<int> before;
        bool reopened;
    };
    // The earlier presses leave different states behind. After 2, 4 the run stands at two, so a
    // count simply carried over would give slot 2 the number 2 instead of 0. In 1, 3, 4, 2 the
    // first three presses fail and the last is a right first press.
    const Case cases[] = {
        {"a fresh panel", {}, false},
        {"a run begun again from its first press", {2, 4, 2}, false},
        {"a wrong press in the middle of the run", {2, 4, 1}, false},
        {"half a run on an earlier visit", {2, 4}, true},
        {"a whole wrong run on an earlier visit", {1, 3, 4, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own lock and, through makeLock, its own receiver, so the successes
        // counted below belong to this case alone.
        auto* box = makeLock<InputBoxReheater>(4);
        box->answers = {3, 0, 2, 1};
        meetConditions(box);
        for (int k : c.before) tap(box, k);
        if (c.reopened) {
            box->gameObject()->setActive(false);
            box->gameObject()->setActive(true);
        }
        // Waits longer than the one-second delay, so a success wrongly started by the earlier
        // presses would show up before the right order is entered.
        w.seconds(2);
        ASSERT_TRUE(receiver->successes.empty());
        for (int k : {2, 4, 3, 1}) tap(box, k);
        w.seconds(1.1);
        EXPECT_EQ(receiver->successes.size(), 1u);
    }
}

}  // namespace
