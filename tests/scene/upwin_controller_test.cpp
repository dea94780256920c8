// The zoom-window stack: start-up, push and pop with their logs, the wait for an area's
// start-up, and windows opened over the item close-up.
#include <gtest/gtest.h>

#include <deque>

#include "data/singleton.h"
#include "platform/draw_list.h"
#include "platform/registry.h"
#include "scene/area_scene_fixture.h"
#include "scene/room_feedback.h"
#include "scene/upwin_delegate.h"
#include "sound/sound_manager.h"

using area_test::AreaScene;
using Names = std::vector<std::string>;

namespace {

// A window script that counts the stack's named calls.
struct WindowProbe : engine::Component {
    int conditions = 0;
    int animations = 0;
    void getConditions() { ++conditions; }
    void execAnimation() { ++animations; }
};
// A window script whose operations cannot be called as the stack calls them.
struct BrokenWindowScript : engine::Component {
    void getConditions(int) {}
    void execAnimation(std::string) {}
};
const engine::ClassRegistration<WindowProbe> probeReg("upwin_test_WindowProbe", "Component", [](auto& c) {
    c.method("getConditions", &WindowProbe::getConditions);
    c.method("execAnimation", &WindowProbe::execAnimation);
});
const engine::ClassRegistration<BrokenWindowScript> brokenReg(
    "upwin_test_BrokenWindowScript", "Component", [](auto& c) {
        c.method("getConditions", &BrokenWindowScript::getConditions);
        c.method("execAnimation", &BrokenWindowScript::execAnimation);
    });

struct RecordingDelegate : UpwinDelegate {
    Names events;
    void OnBeginPush(UpwinController*) override { events.push_back("BeginPush"); }
    void OnCompletePush(UpwinController*) override { events.push_back("CompletePush"); }
    void OnFailedPush(UpwinController*) override { events.push_back("FailedPush"); }
    void OnBeginPop(UpwinController*) override { events.push_back("BeginPop"); }
    void OnCompletePop(UpwinController*) override { events.push_back("CompletePop"); }
    void OnFailedPop(UpwinController*) override { events.push_back("FailedPop"); }
};

Names namesOf(const engine::GameObject* parent) {
    Names out;
    for (const auto& c : parent->children()) out.push_back(c->name());
    return out;
}

struct UpwinTest : ::testing::Test {
    AreaScene s{{}};
    RecordingDelegate delegate;

    void SetUp() override {
        s.page<A>("A");
        s.page<C>("C");
        s.page<D>("D");
        s.upwin->upwinDelegate = &delegate;
    }

    WindowProbe* window(const std::string& area, const std::string& name) {
        return s.holder(name, s.container(area))->addComponent<WindowProbe>();
    }
    UpwinController& stack() { return *s.upwin; }
    bool layerActive() const { return s.upWindow->activeSelf(); }
};

TEST_F(UpwinTest, StartUpFillsTheMembersHidesTheLayerAndRunsWhatWasQueuedOnce) {
    s.holder("Frame", s.upWindow);  // no member of that name
    Names ran;
    stack().AddActionQueue("b", [&] { ran.push_back("b"); });
    stack().AddActionQueue("a", [&] { ran.push_back("a"); });
    stack().AddActionQueue("a", [&] { ran.push_back("a again"); });
    EXPECT_FALSE(stack().windowOK);

    s.w.frames(1);
    EXPECT_TRUE(stack().windowOK);
    EXPECT_EQ(ran, (Names{"a", "b"})) << "map order, a queued key is not replaced";
    EXPECT_TRUE(stack().ActionQueue.empty());
    EXPECT_EQ(stack().Show.get(), s.show);
    EXPECT_EQ(stack().Hiddens.get(), s.hiddens);
    EXPECT_EQ(stack().Back.get(), s.upWindow->findChild("Back"));
    EXPECT_EQ(stack().WinA.get(), s.container("A"));
    EXPECT_EQ(stack().WinG.get(), s.container("G"));
    EXPECT_FALSE(layerActive());
    EXPECT_EQ(s.count("UpwinController/attachMember: （例外）指定のメンバー変数が存在しませんでした。"), 1u);

    stack().AddActionQueue("late", [&] { ran.push_back("late"); });
    s.w.frames(2);
    EXPECT_EQ(ran, (Names{"a", "b"})) << "nothing queued after the start-up is ever called";
}

// What the next tap on a screen may show, for the frames to make ahead: the pages a slide
// brings first (the next, then the one before), then the windows of the screen in view.
TEST_F(UpwinTest, TheCurrentScreenNamesThePagesBesideItThenItsWindowsAsShownSoon) {
    auto* snap = s.screen->addComponent<engine::ScrollSnap>();
    snap->wrapAround = true;
    auto picture = [&](const std::string& sprite, engine::GameObject* parent) {
        s.holder(sprite, parent)->addComponent<engine::Image>()->sprite = sprite;
    };
    for (const char* area : {"A", "C", "D"}) {
        picture(std::string("page_") + area, s.pages->findChild(area));
        picture(std::string("window_") + area, s.container(area));
    }
    auto picturesShownSoon = [&] {
        Names out;
        for (const auto& c : s.w->drawnSoon()) out.push_back(c.sprite);
        return out;
    };
    s.start("A");
    EXPECT_EQ(picturesShownSoon(), (Names{"page_C", "page_D", "window_A"}));
    snap->GoToScreen(1);
    stack().setCurrentScreen("C");
    EXPECT_EQ(picturesShownSoon(), (Names{"page_D", "page_A", "window_C"}));
}

TEST(UpwinStartUp, MissingLayerAndChildrenAreLogged) {
    AreaScene s{{}};
    s.upwin->UpWindow = nullptr;
    s.w.frames(1);
    EXPECT_TRUE(s.upwin->windowOK);
    for (const char* entry :
         {"UpwinController/Start: （例外）'UpWindow'がNULLです。",
          "UpwinController/Start: （例外）'Hiddens'がNULLです。", "UpwinController/Start: （例外）'Back'がNULLです。"})
        EXPECT_EQ(s.count(entry), 1u) << entry;
}

TEST_F(UpwinTest, PushingTwoWindowsShowsOnlyTheTopAndPopBringsTheFirstBackWithItsCalls) {
    window("D", "w_d_store");
    window("D", "w_d_entrance");
    auto* fish = window("D", "w_d_fish_object");
    auto* tank = window("D", "w_d_water_tank");
    s.start("D");

    stack().push("d_fish_object", "w_");
    stack().push("d_water_tank", "w_");
    EXPECT_EQ(stack().LIFO, (Names{"w_d_fish_object", "w_d_water_tank"}));
    EXPECT_EQ(namesOf(s.show), (Names{"w_d_water_tank"}));
    EXPECT_EQ(namesOf(s.container("D")), (Names{"w_d_entrance", "w_d_fish_object", "w_d_store"}))
        << "the container is kept in name order";
    EXPECT_TRUE(layerActive());
    EXPECT_EQ(tank->gameObject()->rect().anchorMax, (engine::Vec2{1, 1})) << "stretched to fill Show";
    EXPECT_EQ(
        s.count("UpwinController/task: （通常）スタック(LIFO)変更後 => [ \"w_d_fish_object\", \"w_d_water_tank\" ]"),
        1u);
    EXPECT_EQ(s.count("UpwinController/attach: （通常）「Show」配下にあるw_d_fish_objectを「WinD」配下へ移します。"),
              1u);

    stack().pop();
    EXPECT_EQ(stack().LIFO, (Names{"w_d_fish_object"}));
    EXPECT_EQ(namesOf(s.show), (Names{"w_d_fish_object"}));
    EXPECT_EQ(tank->gameObject()->parent(), s.container("D"));
    EXPECT_EQ(fish->conditions, 2);
    EXPECT_EQ(fish->animations, 2);
    EXPECT_EQ(tank->conditions, 1);
    EXPECT_TRUE(layerActive());
    EXPECT_EQ(
        s.count(
            "UpwinController/task: （通常）前に表示させていたオブジェクト名(w_d_water_tank)をスタックから削除します。"),
        1u);
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "BeginPush", "BeginPop"}))
        << "complete only when nothing is left to show";
}

TEST_F(UpwinTest, AWindowJustOpenedSoundsAndGrowsToItsSizeButOneComingBackDoesNot) {
    auto* store = window("D", "w_d_store")->gameObject();
    auto* entrance = window("D", "w_d_entrance")->gameObject();
    s.start("D");
    auto* sound = Singleton<SoundManager>::Instance(*s.w);
    sound->isPause = true;  // held requests stay queued where the test can read them
    const std::deque<std::string> opening{room_feedback::WINDOW_OPEN_SE};

    stack().push("w_d_store");
    EXPECT_EQ(sound->seRequestQueue, opening);
    EXPECT_FLOAT_EQ(store->localScale().x, room_feedback::WINDOW_START_SCALE);
    s.w.seconds(room_feedback::WINDOW_GROW_SECONDS / 2);
    EXPECT_GT(store->localScale().x, room_feedback::WINDOW_START_SCALE);
    EXPECT_LT(store->localScale().x, 1.0f);
    s.w.seconds(room_feedback::WINDOW_GROW_SECONDS);
    EXPECT_FLOAT_EQ(store->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(store->localScale().y, 1.0f);

    sound->seRequestQueue.clear();
    stack().push("w_d_entrance");
    EXPECT_EQ(sound->seRequestQueue, opening);
    EXPECT_FLOAT_EQ(entrance->localScale().x, room_feedback::WINDOW_START_SCALE);

    sound->seRequestQueue.clear();
    stack().pop();
    stack().push("w_d_missing");
    EXPECT_TRUE(sound->seRequestQueue.empty()) << "neither a window coming back nor a missing one is announced";
    EXPECT_FLOAT_EQ(store->localScale().x, 1.0f);
}

TEST_F(UpwinTest, AFailingWindowScriptDoesNotKeepTheNextOneFromItsCalls) {
    auto* obj = s.holder("w_a_table", s.container("A"));
    obj->addComponent<BrokenWindowScript>();
    auto* probe = obj->addComponent<WindowProbe>();
    s.start("A");
    stack().push("w_a_table");
    EXPECT_EQ(probe->conditions, 1);
    EXPECT_EQ(probe->animations, 1);
}

TEST_F(UpwinTest, PushingANameAlreadyOnTheStackFailsAndMovesNothing) {
    auto* fish = window("D", "w_d_fish_object");
    s.start("D");
    stack().push("d_fish_object", "w_");
    stack().push("d_fish_object", "w_");
    EXPECT_EQ(stack().LIFO, (Names{"w_d_fish_object"}));
    EXPECT_EQ(namesOf(s.show), (Names{"w_d_fish_object"}));
    EXPECT_EQ(fish->conditions, 1);
    EXPECT_EQ(s.count("UpwinController/task: （例外）スタック上に既に値が存在します。（重複）"), 1u);
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "BeginPush", "FailedPush"}));
}

TEST_F(UpwinTest, AWindowWithoutItsObjectIsTakenOffTheStackAgainAndTheLayerHidden) {
    window("D", "w_d_fish_object");
    s.start("D");
    stack().push("d_nothing", "w_");
    EXPECT_TRUE(stack().LIFO.empty());
    EXPECT_FALSE(layerActive());
    EXPECT_EQ(
        s.count(
            "UpwinController/attach: （例外）WinDにw_d_nothingが存在しません。スタックから削除して処理を終了します。"),
        1u);
    EXPECT_EQ(s.count("UpwinController/attach: （例外）スタック(LIFO)変更後 => [ \"\" ]"), 1u);
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "CompletePush"}));
}

TEST_F(UpwinTest, TheBackButtonPopsTheLastWindowHidesTheLayerAndReportsTheCompletePop) {
    auto* fish = window("D", "w_d_fish_object");
    s.start("D");
    stack().push("w_d_fish_object");
    s.upWindow->findChild("Back")->getComponent<engine::Button>()->click();
    EXPECT_TRUE(stack().LIFO.empty());
    EXPECT_FALSE(layerActive());
    EXPECT_EQ(fish->gameObject()->parent(), s.container("D"));
    EXPECT_EQ(fish->conditions, 1);
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "BeginPop", "CompletePop"}));

    // Popping an empty stack removes nothing and ends hidden as well.
    s.w.clearLog();
    stack().pop();
    EXPECT_EQ(s.count("UpwinController/task: （通常）前に表示させていたオブジェクト名()をスタックから削除します。"),
              1u);
    EXPECT_EQ(s.count("UpwinController/content: （例外・通常）objectnameがNULLです。"), 2u);
    EXPECT_FALSE(layerActive());
    EXPECT_EQ(delegate.events.back(), "CompletePop");
}

TEST_F(UpwinTest, APushBeforeTheAreaHasStartedShowsTheLayerAndAttachesWhenTheAreaIsDone) {
    auto* late = s.page<E>("E", false);
    auto* stand = window("E", "w_e_tv_stand");
    s.start("E");
    ASSERT_FALSE(late->isCompleteStart);

    stack().push("e_tv_stand", "w_");
    EXPECT_TRUE(layerActive());
    EXPECT_TRUE(s.show->children().empty());
    EXPECT_EQ(stand->conditions, 0);
    EXPECT_EQ(
        s.count(
            "UpwinController/task: （通常）ABCDEFG共通クラスのStart()が完了していません。Start()が完了してからUpWindowをアタッチします。"),
        1u);

    late->gameObject()->setActive(true);
    s.w.frames(1);
    EXPECT_TRUE(late->isCompleteStart);
    EXPECT_EQ(namesOf(s.show), (Names{"w_e_tv_stand"}));
    EXPECT_EQ(stand->conditions, 1);
    EXPECT_EQ(stand->animations, 1);
}

TEST_F(UpwinTest, WithoutACurrentScreenEveryPushFails) {
    window("A", "w_a_table");
    s.w.frames(1);
    ASSERT_EQ(stack().currentScreen, "");
    stack().push("a_table", "w_");
    EXPECT_EQ(s.count("UpwinController/task: （例外）指定したメンバー変数'Win'がクラスに存在しません。"), 1u);
    EXPECT_TRUE(stack().LIFO.empty());
    EXPECT_FALSE(layerActive());
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "FailedPush"}));
}

TEST_F(UpwinTest, AScreenWithoutAnAreaControllerFailsAfterTheStackChanged) {
    window("B", "w_b_desk");  // no page B
    s.start("B");
    stack().push("b_desk", "w_");
    EXPECT_EQ(s.count("UpwinController/task: （例外）ABCDEFG抽象クラスを所持するオブジェクトではありませんでした。"),
              1u);
    EXPECT_EQ(stack().LIFO, (Names{"w_b_desk"}));
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "FailedPush"}));
}

TEST_F(UpwinTest, AnEmptyNameFails) {
    s.start("A");
    stack().push("");
    EXPECT_EQ(s.count("UpwinController/task: （例外・通常）'objectname'が空文字です。UpWindowの開始。"), 1u);
    EXPECT_EQ(delegate.events, (Names{"BeginPush", "FailedPush"}));
}

TEST_F(UpwinTest, AWindowOverTheCloseUpFromAnotherAreaSetsTheStackAsideAndRestoresIt) {
    auto* table = window("A", "w_a_table");
    window("C", "w_c_seat");
    s.start("A");
    stack().push("a_table", "w_");
    ASSERT_LT(s.upWindow->siblingIndex(), s.upItem->siblingIndex());

    stack().push("c_seat", "w_", true, "", "C");
    EXPECT_EQ(stack().currentScreen, "C");
    EXPECT_EQ(stack().TEMPORARY_LIFO, (Names{"w_a_table"}));
    EXPECT_EQ(stack().LIFO, (Names{"w_c_seat"}));
    EXPECT_EQ(namesOf(s.show), (Names{"w_c_seat"}));
    EXPECT_EQ(table->gameObject()->parent(), s.container("A"));
    EXPECT_GT(s.upWindow->siblingIndex(), s.upItem->siblingIndex()) << "the window layer is in front of the close-up";
    EXPECT_EQ(s.count("UpwinController/hierarchy: （通常）「UpWindow」を「UpItem」より前面にもってきます。"), 1u);

    stack().pop();
    EXPECT_EQ(stack().currentScreen, "A");
    EXPECT_EQ(stack().LIFO, (Names{"w_a_table"}));
    EXPECT_TRUE(stack().TEMPORARY_LIFO.empty());
    EXPECT_EQ(namesOf(s.show), (Names{"w_a_table"}));
    EXPECT_EQ(namesOf(s.container("C")), (Names{"w_c_seat"}));
    EXPECT_LT(s.upWindow->siblingIndex(), s.upItem->siblingIndex()) << "the close-up is in front again";
    EXPECT_TRUE(layerActive());
    EXPECT_EQ(table->conditions, 1) << "restoring the set-aside stack calls nothing";
}

TEST_F(UpwinTest, HierarchyLeavesObjectsAloneThatItCannotOrNeedNotReorder) {
    auto* stray = s.holder("Stray", s.show);
    struct Case {
        engine::GameObject* front;
        engine::GameObject* back;
        const char* entry;
    };
    const Case cases[] = {
        {nullptr, s.upItem, "UpwinController/hierarchy: （例外）「front」、または「back」がNULLです。"},
        {stray, s.upItem, "UpwinController/hierarchy: （例外）指定した二つのオブジェクトが同じ階層にいません。"},
        {s.upItem, s.upWindow,
         "UpwinController/hierarchy: （例外・通常）既に「UpItem」が「UpWindow」より前面にあります。"},
    };
    for (const auto& c : cases) {
        s.w.clearLog();
        stack().hierarchy(c.front, c.back);
        EXPECT_EQ(s.count(c.entry), 1u) << c.entry;
        EXPECT_LT(s.upWindow->siblingIndex(), s.upItem->siblingIndex());
    }
}

}  // namespace
