// Binding of an area's objects, the Init walk over its zoom windows and the start-up order.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "scene/area_scene_fixture.h"

using area_test::AreaScene;

namespace {

// Shared log of the probes' Init calls, one string per call made of object name, marker and the
// stat received. The vector keeps the order of the calls, so one comparison checks which objects
// were reached, with what value and in what sequence. It lives at namespace scope and outlasts a
// test, so the fixture empties it before each one.
std::vector<std::string> initCalls;

// InitProbe and InitProbeSecond differ only in the marker they write, which tells two components
// on one object apart: "w_a_box:first:box2" against "w_a_box:second:box2".
struct InitProbe : engine::Component {
    void Init(std::string stat) { initCalls.push_back(gameObject()->name() + ":first:" + stat); }
};
struct InitProbeSecond : engine::Component {
    void Init(std::string stat) { initCalls.push_back(gameObject()->name() + ":second:" + stat); }
};
// Init is found by name but takes no argument, so the call with a stat fails and this line never
// reaches initCalls. It drives the failure branch of the walk.
struct InitWithoutArgument : engine::Component {
    void Init() { initCalls.push_back(gameObject()->name() + ":no-argument"); }
};
// Registers a method under another name only. The walk must pass over such a component without
// calling Other.
struct NoInit : engine::Component {
    void Other(std::string) { initCalls.push_back("other"); }
};

// The registrations make a method reachable by its name as a string, which is how the walk finds
// Init. They are namespace-scope objects, so they are constructed before the tests run.
const engine::ClassRegistration<InitProbe> probeReg("abcdefg_test_InitProbe", "Component",
                                                    [](auto& c) { c.method("Init", &InitProbe::Init); });
const engine::ClassRegistration<InitProbeSecond> secondReg("abcdefg_test_InitProbeSecond", "Component",
                                                           [](auto& c) { c.method("Init", &InitProbeSecond::Init); });
const engine::ClassRegistration<InitWithoutArgument> noArgReg("abcdefg_test_InitWithoutArgument", "Component",
                                                              [](auto& c) {
                                                                  c.method("Init", &InitWithoutArgument::Init);
                                                              });
const engine::ClassRegistration<NoInit> noInitReg("abcdefg_test_NoInit", "Component",
                                                  [](auto& c) { c.method("Other", &NoInit::Other); });

struct AreaBindingTest : ::testing::Test {
    void SetUp() override { initCalls.clear(); }
};

TEST_F(AreaBindingTest, WindowVariantsAreBoundAndTheMissingOneIsLoggedOnce) {
    // The rows of area A are the ones its page may bind. The row of area B is there to show that
    // an object is not bound merely because some row bears its name.
    AreaScene s(
        {{"a_box", "NOT_OPEN", "A", "Win"}, {"a_key", "NOT_AVAILABLE", "A", "Get"}, {"a_lamp", "", "B", "Win"}});
    auto* area = s.page<A>("A");
    auto* onPage = s.tappable("a_box", area->gameObject());
    auto* decor = s.tappable("decor", area->gameObject());
    auto* otherArea = s.tappable("a_lamp", area->gameObject());  // a row of area B
    auto* closed = s.holder("w_a_box", s.container("A"));
    auto* open = s.holder("w_a_box_open", s.container("A"));
    auto* keyInClosed = s.tappable("a_key", closed);
    auto* keyInOpen = s.tappable("a_key", open);
    auto* unnamed = s.tappable("handle", open);
    // The first frame runs the area's start-up, which does the binding, so the page and window
    // objects have to be built before it.
    s.w.frames(1);

    EXPECT_EQ(AreaScene::triggers(onPage), 1u);
    EXPECT_EQ(AreaScene::triggers(keyInClosed), 1u);
    EXPECT_EQ(AreaScene::triggers(keyInOpen), 1u);
    EXPECT_EQ(AreaScene::triggers(decor), 0u);
    EXPECT_EQ(AreaScene::triggers(otherArea), 0u);
    EXPECT_EQ(AreaScene::triggers(unnamed), 0u);
    // The message names the base window whichever variant was looked for. Two of three lookups for
    // a_box succeed, which leaves one entry.
    EXPECT_EQ(
        s.count(
            "ABCDEFG/attachActions: （通常）親「WinA」の中に「w_a_box」というオブジェクトは存在しませんでした。スルーします。"),
        1u);
    // No window is called after a_key, so all three lookups for that row fail and the same text is
    // logged three times.
    EXPECT_EQ(
        s.count(
            "ABCDEFG/attachActions: （通常）親「WinA」の中に「w_a_key」というオブジェクトは存在しませんでした。スルーします。"),
        3u);
    // One entry for the copy in the closed window and one for the copy in the open window.
    EXPECT_EQ(s.count("ABCDEFG/attachTrigger: （通常）オブジェクト（a_key）にEventTriggerをアタッチしました。"), 2u);
    // The first registration of a name is the one kept.
    EXPECT_EQ(area->objectStore.at("a_key").get(), keyInClosed);

    // Both variants' children reach the controller.
    s.upWindow->setActive(true);
    s.w.clearLog();
    // The two copies share a name but sit in separate cells, so each tap hits just one of them and
    // the count of two proves that both are bound.
    s.tap(keyInClosed);
    s.tap(keyInOpen);
    EXPECT_EQ(s.count("A/actionTask: （通常）オブジェクトがタップされました。オブジェクト名「a_key」"), 2u);
}

TEST_F(AreaBindingTest, UnusedVariantsOfTheWindowStateAreSearchedUnderTheirOwnNames) {
    AreaScene s({{"b_door", "OPEN", "B", "Win"}, {"b_knob", "", "B", ""}});
    auto* area = s.page<B>("B");
    // Start-up runs before the window object exists, so the single trigger found on the knob below
    // can only come from the direct call.
    s.w.frames(1);
    auto* open = s.holder("b_door_OPEN", s.container("B"));
    auto* knob = s.tappable("b_knob", open);
    s.w.clearLog();

    area->attachActionsUpwin(s.container("B"), &area->sourceStore, "");
    EXPECT_EQ(AreaScene::triggers(knob), 1u);
    EXPECT_EQ(
        s.count(
            "ABCDEFG/attachActionsUpwin: （通常）親「WinB」の中に「b_door_OPEN」というオブジェクトは存在しませんでした。スルーします。"),
        0u);
    // Here the message carries the state suffix, so each absent variant can be checked by itself.
    // b_knob has no variants at all, since the knob is only a child of the door's window.
    for (const char* missing : {"b_door_AVAILABLE", "b_door_NOT_OPEN", "b_door_NOT_AVAILABLE", "b_knob_OPEN"})
        EXPECT_EQ(s.count(std::string("ABCDEFG/attachActionsUpwin: （通常）親「WinB」の中に「") + missing +
                          "」というオブジェクトは存在しませんでした。スルーします。"),
                  1u)
            << missing;
}

TEST_F(AreaBindingTest, CloseUpPartsAreBoundOnlyForItemsAndOnlyWhenTheyHaveARow) {
    // bottle_cap and w_a_box have rows of their own but are not items. They separate the two
    // conditions: the holder must be an item, and the part must have a row.
    AreaScene s({{"item_bottle", "NOT_AVAILABLE", "A", "Get"},
                 {"item_cork", "NOT_AVAILABLE", "A", "Get"},
                 {"bottle_cap", "NOT_OPEN", "A", ""},
                 {"w_a_box", "NOT_OPEN", "A", "Win"}});
    auto* area = s.page<A>("A");
    // Start-up is over before the close-ups are created, so it cannot add triggers to the parts
    // counted below.
    s.w.frames(1);
    auto* closeUps = s.holder("CloseUps", nullptr);
    auto* bottle = s.holder("item_bottle", closeUps);
    auto* cap = s.tappable("bottle_cap", bottle);
    auto* label = s.tappable("label", bottle);
    auto* unlocked = s.holder("item_bottle_unlock", closeUps);
    auto* capUnlocked = s.tappable("bottle_cap", unlocked);
    auto* notAnItem = s.holder("w_a_box", closeUps);
    auto* partOfNoItem = s.tappable("bottle_cap", notAnItem);
    s.w.clearLog();

    area->attachActionsUpitem(closeUps, &area->sourceStore);
    EXPECT_EQ(AreaScene::triggers(cap), 1u);
    EXPECT_EQ(AreaScene::triggers(capUnlocked), 1u);
    EXPECT_EQ(AreaScene::triggers(label), 0u);
    // This part has the same name, and so the same row, as the two bound ones. Only its holder
    // differs, which shows that the holder decides.
    EXPECT_EQ(AreaScene::triggers(partOfNoItem), 0u);
    // Each item is looked up plainly and with "_unlock", and both misses are logged under the
    // plain name: two entries for the absent cork, none for the bottle, which has both holders.
    EXPECT_EQ(
        s.count(
            "ABCDEFG/attachActionsUpitem: （例外・通常）「CloseUps」配下に「item_cork」というオブジェクトは存在しませんでした。"),
        2u);
    EXPECT_EQ(
        s.count(
            "ABCDEFG/attachActionsUpitem: （例外・通常）「CloseUps」配下に「item_bottle」というオブジェクトは存在しませんでした。"),
        0u);
}

TEST_F(AreaBindingTest, MissingArgumentsAreLoggedAndBindNothing) {
    AreaScene s({{"a_box", "NOT_OPEN", "A", "Win"}});
    auto* area = s.page<A>("A");
    s.w.frames(1);
    // The whole log is compared below, so the start-up entries have to go first.
    s.w.clearLog();
    // The five calls match the five expected lines one for one. The overload with only a parent
    // has a message of its own; the longer form logs the same text whether the parent or the
    // source is null.
    area->attachActions(nullptr);
    area->attachActions(area->gameObject(), nullptr);
    area->attachActions(nullptr, &area->sourceStore, "w_");
    area->attachActionsUpitem(area->gameObject(), nullptr);
    area->attachTrigger(nullptr, {});
    EXPECT_EQ(
        s.w.entries(),
        (std::vector<std::string>{
            "ABCDEFG/attachActions: （例外）引数'parent'が指定されていません。",
            "ABCDEFG/attachActions: （例外）引数'parent'が指定されていません。または'source'が指定されていません。",
            "ABCDEFG/attachActions: （例外）引数'parent'が指定されていません。または'source'が指定されていません。",
            "ABCDEFG/attachActionsUpitem: （例外）引数'parent'が指定されていません。または'source'が指定されていません。",
            "ABCDEFG/attachTrigger: （例外）EventTriggerがアタッチされていません。",
        }));
}

TEST_F(AreaBindingTest, EveryInitOfAWindowObjectReceivesItsStatInAttachOrderAndFailuresDoNotStopTheWalk) {
    // The stat is looked up by row name, so w_a_box receives "box2" from the row a_box, while
    // a_lamp_part matches its row directly.
    AreaScene s({{"a_box", "box2", "A", "Win"},
                 {"a_lamp", "NOT_OPEN", "A", "Win"},
                 {"a_lamp_part", "AVAILABLE", "A", ""},
                 {"a_window_input_box", "NOT_OPEN", "A", "Win"},
                 {"a_plain", "OPEN", "A", ""}});
    s.page<A>("A");
    auto* box = s.holder("w_a_box", s.container("A"));
    box->addComponent<InitProbe>();
    // Placed between the two probes so that a component without Init is shown not to end the walk
    // over the object's components.
    box->addComponent<NoInit>();
    box->addComponent<InitProbeSecond>();
    auto* lamp = s.holder("w_a_lamp", s.container("A"));
    // Added before the working probe: its failure must still let the next component of the lamp
    // run.
    lamp->addComponent<InitWithoutArgument>();
    lamp->addComponent<InitProbe>();
    // This level has no row. The walk has to go through it to reach a_lamp_part below.
    s.holder("deeper", lamp);
    s.holder("a_lamp_part", lamp->findChild("deeper"))->addComponent<InitProbe>();
    // Has both a row and a probe, yet is expected to be left out of the walk, with neither a call
    // nor a log entry.
    s.holder("a_window_input_box", s.container("A"))->addComponent<InitProbe>();
    s.holder("a_plain", s.container("A"))->addComponent<NoInit>();
    s.w.frames(1);

    EXPECT_EQ(initCalls, (std::vector<std::string>{"w_a_box:first:box2", "w_a_box:second:box2",
                                                   "w_a_lamp:first:NOT_OPEN", "a_lamp_part:first:AVAILABLE"}));
    EXPECT_EQ(s.count("ABCDEFG/recursion: （通常）「w_a_box」にInitが存在します。"), 2u);
    auto failures = s.entries("ABCDEFG/recursion: （例外）「w_a_lamp」Initを実行できませんでした。e => ");
    ASSERT_EQ(failures.size(), 1u);
    // The text after the prefix comes from the failed call itself, so only the part about the
    // argument count is checked.
    EXPECT_NE(failures[0].find("expects 0 arguments"), std::string::npos) << failures[0];
    EXPECT_FALSE(s.w.logged("「a_window_input_box」にInitが存在します"));
    EXPECT_FALSE(s.w.logged("「a_plain」にInitが存在します"));
}

TEST_F(AreaBindingTest, InitWalkWithoutRowsOrWindowContainerIsLogged) {
    AreaScene s({});
    auto* area = s.page<C>("C");
    // Renamed before the first frame, so the lookup of the container by its path fails. With no
    // rows either, both errors are logged in one start-up, which still completes.
    s.container("C")->setName("WinC_moved");
    s.w.frames(1);
    EXPECT_TRUE(s.w.logged("ABCDEFG/objInit: （例外）「sourceStore」のデーターが取得できていない可能性があります。"));
    EXPECT_TRUE(s.w.logged("ABCDEFG/objInit: （例外）「UpWindow/Hiddens/WinC」が取得できませんでした。"));
    EXPECT_TRUE(area->isCompleteStart);
}

// The window stack hands a waiting window to the area in `onCompleteStart`; it must run
// after every Init and before the flag is set, and the flag must be readable by name.
TEST_F(AreaBindingTest, StartUpRunsItsStepsInOrder) {
    // "box2" is a stat that the area does not know and a_key has an empty one, so both messages of
    // the state step appear in the log.
    AreaScene s({{"a_box", "box2", "A", "Win"}, {"a_key", "", "A", "Get"}});
    auto* area = s.page<A>("A");
    s.tappable("a_box", area->gameObject());
    s.holder("w_a_box", s.container("A"))->addComponent<InitProbe>();
    s.tappable("a_key", s.container("A")->findChild("w_a_box"));
    std::vector<bool> flagWhenCalled;
    // The callback notes the flag as it stands during the call and writes into initCalls too, so a
    // single vector shows that it ran after the Init.
    area->onCompleteStart = [&] {
        flagWhenCalled.push_back(area->isCompleteStart);
        initCalls.push_back("onCompleteStart");
    };
    EXPECT_EQ(std::get<bool>(engine::getProperty(*area, "isCompleteStart").value), false);
    s.w.frames(1);

    EXPECT_EQ(initCalls, (std::vector<std::string>{"w_a_box:first:box2", "onCompleteStart"}));
    EXPECT_EQ(flagWhenCalled, std::vector<bool>{false});
    auto flag = engine::getProperty(*area, "isCompleteStart");
    ASSERT_TRUE(flag.ok) << flag.error;
    EXPECT_EQ(std::get<bool>(flag.value), true);

    const auto& log = s.w.entries();
    // Gives the index of the first matching entry, or log.size() when there is none. A missing
    // entry therefore equals end, and the comparisons with end below also prove that the entries
    // exist.
    auto order = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) - log.begin(); };
    const auto bound = order("ABCDEFG/attachTrigger: （通常）オブジェクト（a_key）にEventTriggerをアタッチしました。");
    const auto state = order("A/Start: （通常）「a_box」の今の状態は「box2」です。");
    const auto unknown = order("A/Start: （通常）登録されていないstatです。");
    const auto empty = order("A/Start: （例外）「a_key」に対応するstatがNULLまたは空文字です。");
    const auto init = order("ABCDEFG/recursion: （通常）「w_a_box」にInitが存在します。");
    const auto end = static_cast<long>(log.size());
    EXPECT_LT(bound, state);
    EXPECT_EQ(unknown, state + 1);
    EXPECT_LT(empty, end);
    EXPECT_LT(state, init);
    EXPECT_LT(empty, init);
    EXPECT_LT(init, end);
}

TEST_F(AreaBindingTest, CompanionsAreFoundOnThePageAndInEveryWindowOfTheArea) {
    AreaScene s({{"a_box", "NOT_OPEN", "A", "Win"}});
    auto* area = s.page<A>("A");
    auto* box = s.tappable("a_box", area->gameObject());
    auto* boxCopy = s.tappable("a_box_obj", area->gameObject());
    // Bears the same name as the copy on the page, so the result has to be compared by pointer to
    // tell the two apart.
    auto* inWindow = s.tappable("a_box_obj", s.holder("w_a_shelf", s.container("A")));
    s.holder("w_a_empty", s.container("A"));
    s.w.frames(1);
    s.w.clearLog();

    auto found = area->searchDependencies(box);
    // Duplicates are kept: the box itself stands in the list twice, followed by the copy on the
    // page and then the one in the window.
    EXPECT_EQ(found, (std::vector<engine::GameObject*>{box, box, boxCopy, inWindow}));
    EXPECT_EQ(s.count("ABCDEFG/searchRoutine: （通常）「Hiddens/WinA/w_a_shelf/a_box_obj」が見つかりました。"), 1u);
    EXPECT_EQ(
        s.count(
            "ABCDEFG/searchRoutine: （例外・通常）「Hiddens/WinA/w_a_empty/a_box」というオブジェクトは見つからなかったのでスルーします。"),
        1u);
    EXPECT_EQ(s.w.entries().back(), "ABCDEFG/searchDependencies: （通常）「a_box, a_box, a_box_obj, a_box_obj」");

    // A null parent must be reported and must not end in a crash, even though the object and the
    // result list are valid.
    area->searchRoutine(box, nullptr, &found, "A");
    EXPECT_EQ(s.w.entries().back(),
              "ABCDEFG/searchRoutine: （例外）引数:「obj」、「parent」、「result」のどれかがNULLです。");
}

}  // namespace
