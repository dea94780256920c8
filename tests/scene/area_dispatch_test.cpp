// Taps on bound objects, through the real input path, dispatched on their rows' action words.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/registry.h"
#include "scene/area_scene_fixture.h"

using area_test::AreaScene;
using Entries = std::vector<std::string>;

namespace {

// Part of the log entry by which the tests recognise that a failed attempt to use an item was
// answered. Its absence matters as much, as nothing may be answered when no item was focused.
const char* const kNothingHappens = "RoomFeedback/nothingHappens";

// Names of the objects whose Gimmick really ran. It is shared by all tests of the fixture, which
// clears it before each one.
std::vector<std::string> gimmicks;

// The dispatcher looks for a component named like the tapped object, so type, registration, row
// and object all have to use this same name.
struct dispatch_test_e_lamp : engine::Component {
    void Gimmick() { gimmicks.push_back(gameObject()->name()); }
};
// Has the operation but wants an argument that the dispatcher does not supply. The call fails, so
// "never" must not turn up in gimmicks.
struct dispatch_test_e_clock : engine::Component {
    void Gimmick(int) { gimmicks.push_back("never"); }
};
// Carries the list of objects to destroy when its item is taken. The field is found by its
// registered name, not by the type.
struct DeleteList : engine::Component {
    engine::ObjList DeleteObjects;
};
// The same field name with a number in it, to show what happens when the value found is not a
// list.
struct DeleteNumber : engine::Component {
    int DeleteObjects = 3;
};

const engine::ClassRegistration<dispatch_test_e_lamp> lampReg("dispatch_test_e_lamp", "Component", [](auto& c) {
    c.method("Gimmick", &dispatch_test_e_lamp::Gimmick);
});
const engine::ClassRegistration<dispatch_test_e_clock> clockReg("dispatch_test_e_clock", "Component", [](auto& c) {
    c.method("Gimmick", &dispatch_test_e_clock::Gimmick);
});
// The registered name differs from the type name here. GimmickWithoutTheOperationIsLogged relies
// on the registered one when it names its row and object.
const engine::ClassRegistration<DeleteList> listReg("dispatch_test_DeleteList", "Component", [](auto& c) {
    c.field("DeleteObjects", &DeleteList::DeleteObjects);
});
const engine::ClassRegistration<DeleteNumber> numberReg("dispatch_test_DeleteNumber", "Component", [](auto& c) {
    c.field("DeleteObjects", &DeleteNumber::DeleteObjects);
});

// The tag is a parameter because area A logs its taps under "A/actionTask" while the other areas
// tested here use "action".
std::string tapped(const std::string& tag, const std::string& name) {
    return tag + ": （通常）オブジェクトがタップされました。オブジェクト名「" + name + "」";
}
std::string actionOf(const std::string& tag, const std::string& name, const std::string& word) {
    return tag + ": （通常）オブジェクト名「" + name + "」のaction_dataは「" + word + "」です。";
}

struct AreaDispatchTest : ::testing::Test {
    void SetUp() override { gimmicks.clear(); }
};

TEST_F(AreaDispatchTest, EachActionWordDoesItsOwnThing) {
    AreaScene s({{"b_vase", "NOT_OPEN", "B", "Win"},
                 {"b_shell", "NOT_AVAILABLE", "B", "Get"},
                 {"b_mat", "NOT_OPEN", "B", "Use"},
                 {"b_statue", "NOT_OPEN", "B", "Gimmick"},
                 {"b_sign", "NOT_OPEN", "B", "Jump"},
                 {"b_rock", "NOT_OPEN", "B", ""},
                 {"b_gate", "NOT_OPEN", "B", "SwitchScreen"}});
    auto* area = s.page<B>("B");
    // Starts inactive, which puts it in the group that is off until the "SwitchScreen" case.
    s.page<C>("C", false);
    for (const char* name : {"b_vase", "b_shell", "b_mat", "b_statue", "b_sign", "b_rock", "b_gate"})
        s.tappable(name, area->gameObject());
    auto* vaseWindow = s.holder("w_b_vase", s.container("B"));
    auto* statueWindow = s.holder("w_b_statue", s.container("B"));
    auto* shell = s.item("b_shell");
    s.start("B");

    const std::string tag = "B/action";
    // Holds only the entries specific to the word. The loop puts the two common ones, the tap and
    // the action word read, in front.
    struct Case {
        std::string name, word;
        Entries then;
    };
    // All cases share one scene and their effects add up. "SwitchScreen" has to stay last, as it
    // moves the page that carries the tapped objects to the evacuation. An unknown word such as
    // "Jump" adds no entry of its own.
    const std::vector<Case> cases{
        {"b_vase", "Win", {"B/action: （通常）UpWindowを開く"}},
        {"b_shell", "Get", {"B/action: （通常）アイテムゲット"}},
        {"b_mat", "Use", {"B/action: （通常）アイテムユーズ"}},
        {"b_statue",
         "Gimmick",
         {"B/action: （通常）ギミックを実行",
          "B/action: （例外）objectname=b_statueと一致したComponentがアタッチされていません。"}},
        {"b_sign", "Jump", {}},
        {"b_rock", "", {"B/action: （例外）SQLite上の指定されたデーターにはactionがありませんでした。"}},
        {"b_gate",
         "SwitchScreen",
         {"B/action: （通常）スクリーンの切り替え", "B/action: （通常）切り替え前 ON  => [ \"B\" ]",
          "B/action: （通常）切り替え前 OFF => [ \"C\" ]", "B/action: （通常）切り替え後 ON  => [ \"B\" ]",
          "B/action: （通常）切り替え後 OFF => [ \"C\" ]"}},
    };
    for (const auto& c : cases) {
        s.w.clearLog();
        s.tap(area->gameObject()->findChild(c.name));
        Entries expected{tapped(tag, c.name), actionOf(tag, c.name, c.word)};
        expected.insert(expected.end(), c.then.begin(), c.then.end());
        // The prefix leaves out what the window, item and screen controllers log during the same
        // tap.
        EXPECT_EQ(s.entries("B/"), expected) << c.word;
    }

    // "Win" opened its window; the "Gimmick" of an outdoor area opened none.
    EXPECT_EQ(s.upwin->LIFO, Entries{"w_b_vase"});
    // Opening a window moves it from its area's container to Show, so the parent tells an opened
    // window from one left alone.
    EXPECT_EQ(vaseWindow->parent(), s.show);
    EXPECT_EQ(statueWindow->parent(), s.container("B"));
    // "Get" took the item into the first slot and made it available.
    EXPECT_EQ(shell->parent()->name(), "box0");
    EXPECT_EQ(s.query->GetObjectData("b_shell"), "AVAILABLE");
    // "SwitchScreen" exchanged the groups.
    EXPECT_EQ(area->gameObject()->parent(), s.evacuation);
}

// Three items cover the cases: one list, a list followed by a number, and no script. Only the
// first may lose its cover, because for the bottle the number comes last and hides the earlier
// list.
TEST_F(AreaDispatchTest, GetDestroysTheListOfTheLastScriptHavingOne) {
    AreaScene s({{"c_cork", "NOT_AVAILABLE", "C", "Get"},
                 {"c_bottle", "NOT_AVAILABLE", "C", "Get"},
                 {"c_net", "NOT_AVAILABLE", "C", "Get"}});
    auto* area = s.page<C>("C");
    auto* page = area->gameObject();
    auto* corkCover = s.tappable("cork_cover", page);
    auto* bottleCover = s.tappable("bottle_cover", page);
    auto* netCover = s.tappable("net_cover", page);

    auto* cork = s.tappable("c_cork", page);  // one list
    cork->addComponent<DeleteList>()->DeleteObjects = {corkCover->ref()};
    auto* bottle = s.tappable("c_bottle", page);  // a list, then a value that is no list
    bottle->addComponent<DeleteList>()->DeleteObjects = {bottleCover->ref()};
    bottle->addComponent<DeleteNumber>();
    auto* net = s.tappable("c_net", page);  // no script: an empty list
    // The item buttons in the store have the same names as the objects on the page. Taking an item
    // moves the button, not the tapped object, into a slot.
    for (const char* item : {"c_cork", "c_bottle", "c_net"}) s.item(item);
    s.start("C");

    for (auto* o : {cork, bottle, net}) s.tap(o);
    // Destruction takes effect with the frame, so the scene is searched only after one has run.
    s.w.frames(1);
    EXPECT_EQ(s.w->findPath("Screen/Pages/C/cork_cover"), nullptr);
    EXPECT_EQ(s.w->findPath("Screen/Pages/C/bottle_cover"), bottleCover);
    EXPECT_EQ(s.w->findPath("Screen/Pages/C/net_cover"), netCover);
    EXPECT_EQ(s.query->GetObjectData("c_net"), "AVAILABLE");
    // Slots fill in the order of the taps, so the net in box2 shows that the cork and the bottle
    // were taken as well, whatever became of their lists.
    EXPECT_EQ(s.w->findPath("UI/Itembox/box2/c_net")->name(), "c_net");
}

TEST_F(AreaDispatchTest, TapsThatCannotBeResolvedAreLoggedAndDropped) {
    AreaScene s({{"d_crab", "NOT_OPEN", "D", "Win"}});
    auto* area = s.page<D>("D");
    auto* crab = s.tappable("d_crab", area->gameObject());
    s.start("D");

    // The trigger stays on the object and still reports the tap, but the row is looked up by the
    // current name, which no longer matches.
    crab->setName("d_crab_backup");  // renamed after it was bound
    s.tap(crab);
    area->action(nullptr);
    // An event without a pressed object is a case of its own, with a different message from a null
    // event.
    engine::PointerEvent nothingPressed;
    area->action(&nothingPressed);
    EXPECT_EQ(s.w.entries(), (Entries{tapped("D/action", "d_crab_backup"),
                                      "D/action: （例外）タッチされたオブジェクトはDBの中に存在しませんでした。",
                                      "D/action: （例外）'PointerEventData'がNULLです。",
                                      "D/action: （例外）'PointerEventData'にオブジェクトが存在しませんでした。"}));
    EXPECT_TRUE(s.upwin->LIFO.empty());
}

TEST_F(AreaDispatchTest, TheOpenEntranceLockActsAsTheVillaWindow) {
    // a_window has a row and a window but no object on the page. The lock has to act for it once
    // open.
    AreaScene s({{"a_window_input_box", "NOT_OPEN", "A", "Win"}, {"a_window", "NOT_OPEN", "A", "Win"}});
    auto* area = s.page<A>("A");
    auto* lock = s.tappable("a_window_input_box", area->gameObject());
    s.holder("w_a_window_input_box", s.container("A"));
    s.holder("w_a_window", s.container("A"));
    s.start("A");

    s.tap(lock);
    EXPECT_EQ(s.entries("A/"),
              (Entries{tapped("A/actionTask", "a_window_input_box"),
                       actionOf("A/actionTask", "a_window_input_box", "Win"), "A/actionTask: （通常）UpWindowを開く"}));
    EXPECT_EQ(s.upwin->LIFO, Entries{"w_a_window_input_box"});
    // Empties the stack so that the next comparison sees only the window opened by the next tap.
    s.upwin->pop();

    // Changed after start-up, so the tap must read the state from the database at that moment and
    // not from what was loaded earlier.
    s.query->UpdObjectData("a_window_input_box", "OPEN");
    s.w.clearLog();
    s.tap(lock);
    // The action runs twice within one tap: first for the lock, then again for a_window, which is
    // why the tap entry appears under both names.
    EXPECT_EQ(s.entries("A/"),
              (Entries{tapped("A/actionTask", "a_window_input_box"),
                       actionOf("A/actionTask", "a_window_input_box", "Win"), tapped("A/actionTask", "a_window"),
                       actionOf("A/actionTask", "a_window", "Win"), "A/actionTask: （通常）UpWindowを開く"}));
    EXPECT_EQ(s.upwin->LIFO, Entries{"w_a_window"});
    s.upwin->pop();

    // The stand-in object does not stay behind in the scene.
    s.tap(lock);
    s.w.frames(1);
    bool standInLeft = false;
    // No object built by this test is called a_window, so a root of that name could only be the
    // one made during the tap.
    for (const auto& root : s.w->roots()) standInLeft |= root->name() == "a_window";
    EXPECT_FALSE(standInLeft);
}

TEST_F(AreaDispatchTest, IndoorGimmicksOpenTheirWindowWhateverTheScriptDoes) {
    // Three objects for three outcomes: no matching script, a script that runs, and a script whose
    // call fails.
    AreaScene s({{"e_vase", "NOT_OPEN", "E", "Gimmick"},
                 {"dispatch_test_e_lamp", "NOT_OPEN", "E", "Gimmick"},
                 {"dispatch_test_e_clock", "NOT_OPEN", "E", "Gimmick"}});
    auto* area = s.page<E>("E");
    auto* page = area->gameObject();
    auto* vase = s.tappable("e_vase", page);
    auto* lamp = s.tappable("dispatch_test_e_lamp", page);
    lamp->addComponent<dispatch_test_e_lamp>();
    auto* clock = s.tappable("dispatch_test_e_clock", page);
    clock->addComponent<dispatch_test_e_clock>();
    auto* vaseWindow = s.holder("w_e_vase", s.container("E"));
    // The clock gets no window on purpose. For it the test can only check the request in the
    // window controller's log, not the stack.
    s.holder("w_dispatch_test_e_lamp", s.container("E"));
    s.start("E");

    s.tap(vase);
    EXPECT_TRUE(s.w.logged("E/action: （例外）objectname=e_vaseと一致したComponentがアタッチされていません。"));
    EXPECT_EQ(s.upwin->LIFO, Entries{"w_e_vase"});
    EXPECT_EQ(vaseWindow->parent(), s.show);
    s.upwin->pop();

    s.tap(lamp);
    EXPECT_EQ(gimmicks, Entries{"dispatch_test_e_lamp"});
    EXPECT_EQ(s.upwin->LIFO, Entries{"w_dispatch_test_e_lamp"});
    s.upwin->pop();

    // An operation of that name that cannot be called is reported; the window is still asked for.
    s.w.clearLog();
    s.tap(clock);
    // Still the one entry left by the lamp, so the clock's body was not run.
    EXPECT_EQ(gimmicks.size(), 1u);
    auto failed = s.entries("E/action: （例外）Gimmickを実行できませんでした。e => ");
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_TRUE(s.w.logged(
        "UpwinController/task: （通常）次に表示させるオブジェクト名(w_dispatch_test_e_clock)をスタックに追加します。"));
}

TEST_F(AreaDispatchTest, GimmickWithoutTheOperationIsLogged) {
    // The component is found, as its registered name equals the object's, but it has no Gimmick.
    // That gives a different message from having no matching component.
    AreaScene s({{"dispatch_test_DeleteList", "NOT_OPEN", "F", "Gimmick"}});
    auto* area = s.page<F>("F");
    auto* shelf = s.tappable("dispatch_test_DeleteList", area->gameObject());
    shelf->addComponent<DeleteList>();
    s.start("F");
    s.tap(shelf);
    EXPECT_TRUE(s.w.logged("F/action: （例外）GetMethod(Gimmick)できませんでした。"));
}

// An item tried on a spot of the other areas is told that nothing happens, and stays.
TEST_F(AreaDispatchTest, AnItemTriedOnASpotOutsideAreaAIsToldNothingHappens) {
    AreaScene s({{"b_mat", "NOT_OPEN", "B", "Use"}, {"item_cork", "NOT_AVAILABLE", "B", "Get"}});
    auto* area = s.page<B>("B");
    auto* mat = s.tappable("b_mat", area->gameObject());
    auto* cork = s.item("item_cork");
    s.start("B");
    // No item is focused yet, so this tap is not an attempt and must stay unanswered.
    s.tap(mat);
    EXPECT_FALSE(s.w.logged(kNothingHappens)) << "nothing was tried";
    // Taking the item this way also leaves it focused, which turns the next tap into an attempt to
    // use it.
    s.items->ItemGet("item_cork", {}, true);
    s.w.clearLog();
    s.tap(mat);
    EXPECT_TRUE(s.w.logged(kNothingHappens));
    EXPECT_EQ(cork->parent()->name(), "box0");
}

TEST_F(AreaDispatchTest, AreaAMatchesTheFocusedItemAgainstWhatTheTargetNeeds) {
    AreaScene s({{"a_table", "NOT_OPEN", "A", "Use"},
                 {"item_cork", "NOT_AVAILABLE", "A", "Get"},
                 {"item_cloth", "NOT_AVAILABLE", "A", "Get"},
                 {"item_bottle", "NOT_AVAILABLE", "A", "Get"}});
    auto* area = s.page<A>("A");
    auto* table = s.tappable("a_table", area->gameObject());
    auto* cork = s.item("item_cork");
    s.item("item_cloth");
    s.item("item_bottle");
    s.start("A");
    const std::string use = "A/actionTask: （通常）アイテムユーズ";
    auto afterUse = [&] {
        // Returns what follows the use entry. If that entry is missing, a text that matches no
        // expectation is returned, so a tap that never got so far cannot pass for an empty result.
        auto all = s.entries("A/");
        auto at = std::find(all.begin(), all.end(), use);
        return at == all.end() ? Entries{"no use entry"} : Entries(at + 1, all.end());
    };

    s.tap(table);
    EXPECT_EQ(afterUse(), Entries{"A/actionTask: （通常）アイテムがフォーカスされていません。"});
    EXPECT_FALSE(s.w.logged(kNothingHappens)) << "nothing was tried";

    s.items->ItemGet("item_cork", {}, true);
    s.w.clearLog();
    s.tap(table);
    EXPECT_EQ(afterUse(),
              Entries{"A/actionTask: （例外・通常）Dict「itemUseStore」の中に、「a_table」キーは存在しませんでした。"});
    EXPECT_EQ(cork->parent()->name(), "box0");
    EXPECT_TRUE(s.w.logged(kNothingHappens)) << "a spot that takes nothing";

    // Maps a target to the items it needs, each with a flag for "already used". Before this line
    // a_table has no key at all, which is handled apart from a wrong item.
    area->itemUseStore["a_table"] = {{"item_cork", false}, {"item_cloth", false}};
    // Puts the focus on the bottle, which is not among the two items the table needs.
    s.items->ItemGet("item_bottle", {}, true);
    s.w.clearLog();
    s.tap(table);
    EXPECT_EQ(afterUse(), Entries{"A/actionTask: （通常）間違ったアイテムがフォーカスされています。"});
    EXPECT_TRUE(s.w.logged(kNothingHappens)) << "the wrong item";

    // Sets the focus back by hand, as the cork is already in its slot and need not be taken again.
    s.items->ItemFocusObj = cork->ref();
    s.w.clearLog();
    s.tap(table);
    // The cork's flag turns true while the cloth's is still false, so the table reports that items
    // are outstanding. Once the cloth is used too, both are true and it reports completion.
    EXPECT_EQ(afterUse(), (Entries{"A/actionTask: （通常）正しいアイテムがフォーカスされています。",
                                   "A/actionTask: （通常）まだ使用されていないアイテムがあります。"}));
    EXPECT_TRUE(area->itemUseStore["a_table"]["item_cork"]);
    EXPECT_FALSE(s.w.logged(kNothingHappens)) << "the right item";
    // The used item is destroyed, and its slot can be checked for that only after a frame.
    s.w.frames(1);
    EXPECT_EQ(s.w->findPath("UI/Itembox/box0/item_cork"), nullptr);

    s.items->ItemGet("item_cloth", {}, true);
    s.w.clearLog();
    s.tap(table);
    EXPECT_EQ(afterUse(), (Entries{"A/actionTask: （通常）正しいアイテムがフォーカスされています。",
                                   "A/actionTask: （通常）必要な全てのアイテムが使用されました。"}));

    // The consumed item no longer counts as focused.
    s.w.clearLog();
    s.tap(table);
    EXPECT_EQ(afterUse(), Entries{"A/actionTask: （通常）アイテムがフォーカスされていません。"});
}

TEST_F(AreaDispatchTest, IndoorSideScreensKeepOnlyTheArrowBackToTheHall) {
    AreaScene s({});
    auto* f = s.page<F>("F");
    auto* g = s.page<G>("G");
    auto* left = s.holder("LeftBtn", s.ui);
    auto* right = s.holder("RightBtn", s.ui);
    s.screens->LeftBtn = left->ref();
    s.screens->RightBtn = right->ref();
    s.start("E");

    struct Case {
        // The base type lets one loop call OnShowScreen on two different area classes.
        ABCDEFG* area;
        bool left, right;
    };
    for (const Case& c : {Case{f, true, false}, Case{g, false, true}}) {
        // Both arrows are first set to the opposite of what is expected, so an arrow that
        // OnShowScreen leaves untouched fails the check.
        left->setActive(!c.left);
        right->setActive(!c.right);
        c.area->OnShowScreen();
        EXPECT_EQ(left->activeSelf(), c.left) << c.area->className();
        EXPECT_EQ(right->activeSelf(), c.right) << c.area->className();
    }
}

TEST_F(AreaDispatchTest, TheHallExitSwitchesBackOutsideAndItsArrowPulses) {
    AreaScene s({});
    auto* a = s.page<A>("A");
    s.page<B>("B", false);
    auto* e = s.page<E>("E");
    auto* exit = s.tappable("exit", e->gameObject());
    exit->addComponent<engine::Button>();
    auto* arrow = s.holder("arrow", exit);
    // The z scale of 2 differs from the start value of x and y, so a pulse that also wrote z would
    // be noticed.
    arrow->setLocalScale({1, 1, 2});
    s.start("E");
    s.screens->SwitchScreen();  // indoors
    s.w.clearLog();

    s.tap(exit);
    // The lists logged before and after are equal here, so they cannot prove the exchange. The
    // parents of the two pages, checked next, do.
    EXPECT_EQ(s.entries("E/"), (Entries{"E/exitClick: （通常）スクリーンの切り替え",
                                        "E/exitClick: （通常）切り替え前 ON  => [ \"A\", \"E\" ]",
                                        "E/exitClick: （通常）切り替え前 OFF => [ \"B\" ]",
                                        "E/exitClick: （通常）切り替え後 ON  => [ \"A\", \"E\" ]",
                                        "E/exitClick: （通常）切り替え後 OFF => [ \"B\" ]"}));
    EXPECT_EQ(a->gameObject()->parent(), s.pages);
    EXPECT_EQ(e->gameObject()->parent(), s.evacuation);

    // The frames add up to 1, 18 and 58, so the curve is sampled at three times. The expected
    // scale uses the world's own time and swings between 0.85 and 1.15, starting from 1.15 at time
    // zero. By now the hall page is in the evacuation, and the arrow has to pulse there as well.
    for (int frames : {1, 17, 40}) {
        s.w.frames(frames);
        const float expected = 1.0f + 0.15f * static_cast<float>(std::cos(3.0 * s.w->time()));
        EXPECT_NEAR(arrow->localScale().x, expected, 1e-5);
        EXPECT_NEAR(arrow->localScale().y, expected, 1e-5);
        EXPECT_EQ(arrow->localScale().z, 2.0f);
    }
}

}  // namespace
