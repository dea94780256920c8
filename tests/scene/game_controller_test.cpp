// The game scene's top controller: the bindings of the scene, the location moves, the
// chapter card, the stage-clear result window, the exits, the menu and hint windows, the
// tutorials, the timer and the input lock, and how that lock meets the taps of the room and
// of its code locks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/query_manager.h"
#include "data/singleton.h"
#include "flow/fade_manager.h"
#include "flow/menu.h"
#include "hints/hint_controller.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "scene/area_scene_fixture.h"
#include "scene/game_controller.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "support/test_world.h"

namespace {

using engine::GameObject;

// A root of the scene, active or not.
GameObject* rootNamed(engine::World& w, const std::string& name) {
    // Destroyed roots are passed over, so an object on its way out does not answer for a live one
    // of the same name. Among several live matches the first in the world's order wins. No match
    // gives null, so a caller that dereferences the result at once must know that the root exists.
    for (auto& r : w.roots())
        if (r->name() == name && !r->isDestroyed()) return r.get();
    return nullptr;
}

// "Controller/GameController" with an input-dispatch object, as the game scene has them.
struct GameControllerTest : ::testing::Test {
    // Holds the objects of the test. The raw pointers here and in the derived fixtures are
    // borrowed from it and are good just as long as their objects live.
    testing_support::TestWorld w;
    GameObject* eventSystem = nullptr;
    GameObject* controller = nullptr;
    GameController* gc = nullptr;

    // Runs no frame. Derived fixtures and tests first bind what they need on gc and then call
    // frames(1) themselves, so the controller's start-up meets the finished bindings.
    void SetUp() override {
        eventSystem = w->createObject("EventSystem");
        eventSystem->addComponent<engine::EventSystem>();
        controller = w->createObject("Controller");
        gc = w->createObject("GameController", controller)->addComponent<GameController>();
        // This must be the very object the fixture keeps: the input-lock test reads its active
        // flag to see the lock fall.
        gc->EventSystemObj = eventSystem->ref();
    }

    // Press and release come at the same point with no frame between them, so time passes only
    // where a test asks for it.
    void tap(engine::Vec2 at = {0, 0}) {
        w->pointerDown(at);
        w->pointerUp(at);
    }
};

// ---------------------------------------------------------------- bindings

TEST(ProviderInstallerTest, PublishesTheControllersAndLayersOfTheSceneFile) {
    testing_support::TestWorld w;
    // The installer stands first and names objects that come later, so its paths can be resolved
    // only once the whole scene exists. itemController points at an object without that component,
    // and hintController and MyFade are left out; these give the log entries checked at the end.
    w.load("Game", R"({"objects": [
      {"name": "Installer", "components": [{"type": "ProviderInstaller",
        "gameController": "/Controller/GameController", "itemController": "/Controller/Empty",
        "screenController": "/Controller/ScreenController", "Screen": "/Screen", "UpWindow": "/UI/UpWindow",
        "UpItem": "/UI/UpItem", "DenyScreen": "/DenyScreen", "QueryManager": "/DB"}]},
      {"name": "DB", "components": [{"type": "QueryManager"}]},
      {"name": "Screen"}, {"name": "DenyScreen"},
      {"name": "UI", "children": [{"name": "UpWindow"}, {"name": "UpItem"}]},
      {"name": "Controller", "children": [
        {"name": "GameController", "components": [{"type": "GameController"}]},
        {"name": "ScreenController", "components": [{"type": "ScreenController",
          "settings": [{"obj": "/Screen", "name": "A", "bgs": "bg_a"}]}]},
        {"name": "Empty"}]}
    ]})");
    auto* gc = w->findPath("Controller/GameController")->getComponent<GameController>();
    auto* sc = w->findPath("Controller/ScreenController")->getComponent<ScreenController>();
    ASSERT_TRUE(gc && sc);
    // The ScreenController's own entry lists nothing but settings, so the references checked on
    // it, one of them to itself, must come from the installer.
    EXPECT_EQ(sc->gameController.get(), gc);
    EXPECT_EQ(sc->screenController.get(), sc);
    EXPECT_EQ(gc->screenController.get(), sc);
    EXPECT_EQ(sc->Screen.get(), w->findRoot("Screen"));
    // rootNamed finds the layer whether it is switched on or off by now, so the check does not
    // depend on its active state.
    EXPECT_EQ(sc->DenyScreen.get(), rootNamed(*w, "DenyScreen"));
    ASSERT_EQ(sc->settings.size(), 1u);
    EXPECT_EQ(sc->settings[0].obj.get(), w->findRoot("Screen"));
    EXPECT_EQ(sc->settings[0].name, "A");
    EXPECT_EQ(sc->settings[0].bgs, "bg_a");
    EXPECT_EQ(gc->UpWindow.get(), w->findPath("UI/UpWindow"));
    EXPECT_EQ(gc->UpItem.get(), w->findPath("UI/UpItem"));
    EXPECT_EQ(gc->queryManager.get(), w->findRoot("DB")->getComponent<QueryManager>());
    // What the scene does not provide stays unbound and is named in the log.
    EXPECT_FALSE(gc->itemController);
    EXPECT_FALSE(gc->hintController);
    // The log tells two causes apart: a named object that lacks the component, and a binding that
    // names no object at all.
    EXPECT_TRUE(w.logged(
        "ProviderInstaller/InstallBindings: （例外）「itemController」のオブジェクト「Empty」にItemController"));
    EXPECT_TRUE(
        w.logged("ProviderInstaller/InstallBindings: （例外）「hintController」のオブジェクトが設定されていない"));
    EXPECT_TRUE(w.logged("ProviderInstaller/InstallBindings: （例外）「MyFade」のオブジェクトが設定されていない"));
}

// ---------------------------------------------------------------- location moves

TEST_F(GameControllerTest, LocationMoveJumpsOnlyFromTheScreensItServes) {
    GameObject* pages = w->createObject("Pages");
    auto* sc = w->createObject("ScreenController", controller)->addComponent<ScreenController>();
    for (int i = 0; i < 10; ++i) {
        GameObject* p = w->createObject("P" + std::to_string(i), pages);
        p->setLocalPosition({640.f * i, 0, 0});
        // Pages are added in order, so the index in settings equals the number in the page's name
        // and a move to "4" lands on P4.
        sc->settings.push_back({p->ref(), "P" + std::to_string(i), ""});
    }
    gc->screenController = sc->refAs<ScreenController>();
    w.frames(1);

    struct Case {
        std::string move;
        int now;
        std::optional<int> to;  // none: the view stays
    };
    // A word moves one screen or to 0, and a number is an absolute index: "4" from 0 gives 4, and
    // "+3" gives 3, not three further. The whole text has to be a number, so "4x" is refused in
    // spite of its leading digit, and 99999999999 is refused because it does not fit a 32-bit int.
    const std::vector<Case> cases{
        {"left", 3, 2},    {"left", 7, 6},  {"left", 9, {}},  {"left", 0, {}},
        {"right", 0, 1},   {"right", 6, 7}, {"right", 8, {}}, {"center", 1, 0},
        {"center", 5, {}}, {"4", 0, 4},     {"+3", 0, 3},     {"abc", 2, {}},
        {"", 2, {}},       {"4x", 2, {}},   {"-", 2, {}},     {"99999999999", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("LocationMove(\"" + c.move + "\") from " + std::to_string(c.now));
        // Each case starts from a known state. No jump in the table writes -1 to prev_screen, so
        // finding it unchanged proves that the view stayed. The log is cleared so that an entry of
        // an earlier case cannot satisfy this one.
        sc->now_screen = c.now;
        sc->prev_screen = -1;
        w.clearLog();
        gc->LocationMove(c.move);
        if (c.to) {
            EXPECT_EQ(sc->now_screen, *c.to);
            EXPECT_EQ(sc->prev_screen, c.now);
            EXPECT_TRUE(sc->isFading);
        } else {
            EXPECT_EQ(sc->now_screen, c.now);
            EXPECT_EQ(sc->prev_screen, -1);
            EXPECT_FALSE(sc->isFading);
        }
        // The current index is logged even when the move is refused: "right" from 8 stays on 8 and
        // still logs "8".
        if (c.move == "right") {
            EXPECT_GT(w.countEntry(std::to_string(c.now)), 0);
        }
        // Text other than the three words takes the number path, and a refusal there has to name
        // the text in the log. A word used on the wrong screen, such as "left" from 9, is not held
        // to that.
        bool number = c.move != "left" && c.move != "right" && c.move != "center";
        if (number && !c.to) {
            EXPECT_TRUE(w.logged("GameController/LocationMove: （例外）移動先「" + c.move + "」"));
        }
        // Lets the fade of a jump run out. Otherwise isFading would still be true when a case that
        // expects no move follows, as "right" from 8 does after the jump from 6 to 7.
        w.seconds(1);
    }
}

// ---------------------------------------------------------------- chapter window

struct ChapterWindowTest : GameControllerTest {
    GameObject* chapter = nullptr;
    GameObject* startBtn = nullptr;
    GameObject* titleText = nullptr;

    void SetUp() override {
        GameControllerTest::SetUp();
        chapter = w->createObject("ChapterWindow");
        // The card starts nearly transparent and its title switched off, so the first test can
        // tell that start-up sets alpha to 1 and switches the title on.
        chapter->addComponent<engine::Image>()->setAlpha(0.3f);
        startBtn = w->createObject("StartBtn", chapter);
        titleText = w->createObject("ChapterTitle", chapter);
        titleText->setActive(false);
        gc->ChapterWindow = chapter->ref();
        // CsvLoadFinish passes on to this controller's HintLoad, which the tap test looks for in
        // the log.
        gc->hintController = w->createObject("Hint")->addComponent<HintController>()->refAs<HintController>();
        w.frames(1);
    }
};

TEST_F(ChapterWindowTest, StartUpShowsTheCardOpaqueWithItsPartsButNotYetTheStartButton) {
    EXPECT_FLOAT_EQ(chapter->getComponent<engine::Image>()->alpha(), 1);
    EXPECT_TRUE(titleText->activeSelf());
    EXPECT_TRUE(startBtn->activeSelf());
}

TEST_F(ChapterWindowTest, TheCardAnswersATapOnlyOneSecondAfterTheRoomIsReadyAndOnlyOnce) {
    // The one-second wait counts from this call. The tap at 0.5 s comes too early and changes
    // nothing; the tap at 1.1 s is accepted.
    gc->CsvLoadFinish();
    EXPECT_TRUE(w.logged("HintController/HintLoad"));
    w.seconds(0.5);
    tap();
    EXPECT_FALSE(gc->isChapterAnimationStart);
    EXPECT_TRUE(startBtn->activeSelf());

    w.seconds(0.6);
    tap();
    EXPECT_TRUE(gc->isChapterAnimationStart);
    EXPECT_FALSE(startBtn->activeSelf());
    FadeManager* fader = Singleton<FadeManager>::existing(*w);
    ASSERT_NE(fader, nullptr);
    // The accepted tap leaves one handler on the shared fader. The tap 0.3 s later, in the middle
    // of the fade, must not add a second one, or the end of the fade would be handled twice.
    EXPECT_EQ(fader->CompleteFadeOutHandler.size(), 1u);

    w.seconds(0.3);
    float alpha = chapter->getComponent<engine::Image>()->alpha();
    EXPECT_LT(alpha, 1);
    tap();
    EXPECT_EQ(fader->CompleteFadeOutHandler.size(), 1u);

    // Now 1.2 s after the accepted tap: the fade is over, its handler has been taken off and the
    // card is gone, yet the chapter has not started. That follows after a further pause, by 1.8 s.
    w.seconds(0.9);
    EXPECT_TRUE(fader->CompleteFadeOutHandler.empty());
    // Asked through the controller's reference, which is empty by now; the fixture's chapter
    // pointer must not be used from here on.
    EXPECT_FALSE(gc->ChapterWindow);
    EXPECT_FALSE(w.logged("ChapterStart"));
    w.seconds(0.6);
    EXPECT_GT(w.countEntry("ChapterStart"), 0);
}

// ---------------------------------------------------------------- stage clear

struct ResultWindowTest : GameControllerTest {
    GameObject* result = nullptr;
    GameObject* innerNext = nullptr;
    GameObject* menuBtn = nullptr;
    std::vector<GameObject*> parts;

    void SetUp() override {
        GameControllerTest::SetUp();
        result = w->createObject("ResultWindow");
        result->addComponent<engine::Image>()->setAlpha(0);
        // The order matters, because the tests address the parts by index: 2 is AfterStoryWindow,
        // 3 the outer NextBtn, 4 UI_ResultBase and 7 Eighth.
        for (const char* n :
             {"Title", "Stars", "AfterStoryWindow", "NextBtn", "UI_ResultBase", "Score", "Share", "Eighth", "Ninth"}) {
            GameObject* p = w->createObject(n, result);
            // Eighth starts switched on and is expected off at the end, so its final state shows
            // that it was switched off and not merely left alone. The parts expected on, apart
            // from the outer NextBtn, start off for the same reason.
            p->setActive(std::string(n) == "NextBtn" || std::string(n) == "Eighth");
            parts.push_back(p);
        }
        parts[3]->addComponent<engine::Button>();
        // A second NextBtn, nested in UI_ResultBase and with its button disabled. The timed test
        // follows this inner one, which has to be both switched on and enabled.
        innerNext = w->createObject("NextBtn", parts[4]);
        innerNext->addComponent<engine::Button>()->setEnabled(false);
        result->setActive(false);
        menuBtn = w->createObject("MenuBtn");
        gc->ResultWindow = result->ref();
        // The empty reference stands for a slot left unbound; hiding the objects has to pass over
        // it.
        gc->MenuHiddenObjects = {menuBtn->ref(), engine::ObjRef()};
        // The window fades in over one second, which is what the times and alpha values in the
        // test below are measured against.
        gc->fadeinterval = 1;
        w.frames(1);
    }
};

TEST_F(ResultWindowTest, TheResultWindowFadesInAndItsPartsAndNextButtonFollowOnTime) {
    // The list keeps one slot per child of the window, nine here. AfterStoryWindow's slot stays
    // empty instead of being dropped, so the later parts keep their indices.
    ASSERT_EQ(gc->ResultWindowParts.size(), parts.size());
    EXPECT_FALSE(gc->ResultWindowParts[2]);

    gc->OnStageClearEvent();
    EXPECT_GT(w.countEntry("OnStageClearEvent"), 0);
    EXPECT_GT(w.countEntry("ネクストボタンを表示していいかチェック開始"), 0);
    EXPECT_TRUE(result->activeSelf());
    EXPECT_TRUE(gc->isFading);
    EXPECT_FALSE(menuBtn->activeSelf());
    // activeSelf is the object's own flag, so this is false because the button itself was switched
    // off, not because its parent is hidden.
    EXPECT_FALSE(innerNext->activeSelf());
    auto* image = result->getComponent<engine::Image>();

    w.seconds(0.5);
    EXPECT_NEAR(image->alpha(), 0.5f, 0.1f);
    // At 1.05 s the window is practically opaque, but the parts have not begun to show: they wait
    // for about another second after the fade.
    w.seconds(0.55);
    EXPECT_GT(image->alpha(), 0.97f);
    EXPECT_FALSE(parts[0]->activeSelf());

    w.seconds(0.8);  // 1.85 s
    EXPECT_FALSE(innerNext->activeSelf());
    EXPECT_FALSE(parts[0]->activeSelf());

    w.seconds(0.25);  // 2.1 s
    EXPECT_TRUE(innerNext->activeSelf());
    EXPECT_TRUE(innerNext->getComponent<engine::Button>()->enabled());
    EXPECT_GT(w.countEntry("バナーイベント完了 ネクスト有効化します"), 0);
    // Indices 2 and 7 are missing from this list on purpose; both must be off and are checked
    // separately.
    for (int i : {0, 1, 3, 4, 5, 6, 8}) EXPECT_TRUE(parts[i]->activeSelf()) << parts[i]->name();
    EXPECT_FALSE(parts[7]->activeSelf());
    EXPECT_FALSE(parts[2]->activeSelf());  // the after-story window is left alone
    EXPECT_FALSE(menuBtn->activeSelf());
}

// Every exit goes through the fader to its scene.
TEST(SceneExitTest, EachExitLoadsItsSceneThroughTheFader) {
    struct Case {
        std::string exit;
        std::string scene;
    };
    // With StageNo 3, the next stage is Stage4 and its minigame Stage4_Mini1, while the escape
    // exit goes to Stage3, the number itself without the step. The NextBtn case clicks the button
    // instead of calling a method and must end where NextStage does.
    const std::vector<Case> cases{
        {"NextStage", "Stage4"},   {"NextEscapeStage", "Stage3"},         {"NextMinigameStage", "Stage4_Mini1"},
        {"GoTitle", "TitleScene"}, {"GoStageSelect", "StageSelectScene"}, {"NextBtn", "Stage4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exit);
        // Each case needs a world of its own, since the exit replaces the scene and with it the
        // controller.
        testing_support::TestWorld w;
        w.scenes->files[c.scene] = R"({"objects": [{"name": "Arrived"}]})";
        GameObject* result = w->createObject("ResultWindow");
        w->createObject("NextBtn", result)->addComponent<engine::Button>();
        auto* gc = w->createObject("Controller")->addComponent<GameController>();
        gc->StageNo = 3;
        gc->ResultWindow = result->ref();
        w.frames(1);
        if (c.exit == "NextBtn") result->findChild("NextBtn")->getComponent<engine::Button>()->click();
        else ASSERT_TRUE(engine::callMethod(*gc, c.exit).ok);
        // Long enough for the fade and the load behind it; the scene does not change within the
        // call itself.
        w.seconds(1.5);
        EXPECT_EQ(w->activeSceneName(), c.scene);
        EXPECT_NE(w->findRoot("Arrived"), nullptr);
    }
}

TEST(OpeningSceneTest, AStageClearInTheOpeningSceneGoesToTheFirstStageWithoutTheResultWindow) {
    testing_support::TestWorld w;
    w.scenes->files["Stage1"] = R"({"objects": [{"name": "Arrived"}]})";
    // The scene's name decides the route here. StageNo 1 leads to Stage1, not to Stage2 as
    // NextStage would make it. ResultWindow starts inactive, so it would show up as active if the
    // usual clear sequence ran.
    w.load("OpeningScene", R"({"objects": [
      {"name": "ResultWindow", "active": false, "components": [{"type": "Image"}]},
      {"name": "Controller", "children": [{"name": "GameController",
        "components": [{"type": "GameController", "ResultWindow": "/ResultWindow", "StageNo": 1}]}]}
    ]})");
    w.frames(1);
    auto* gc = w->findPath("Controller/GameController")->getComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    gc->OnStageClearEvent();
    // Has to be checked before time passes: once Stage1 is loaded this root no longer exists and
    // rootNamed would return null.
    EXPECT_FALSE(rootNamed(*w, "ResultWindow")->activeSelf());
    w.seconds(1.5);
    EXPECT_EQ(w->activeSceneName(), "Stage1");
}

// ---------------------------------------------------------------- menu, hint, tutorials

TEST_F(GameControllerTest, MenuAndHintWindowsHideAndShowTheMenuHiddenObjects) {
    GameObject* menuWindow = w->createObject("MenuWindow");
    menuWindow->addComponent<Menu>();
    menuWindow->setActive(false);
    GameObject* hintWindow = w->createObject("HintWindow");
    hintWindow->setActive(false);
    GameObject* hintBtn = w->createObject("HintBtn");
    gc->MenuWindow = menuWindow->ref();
    gc->HintWindow = hintWindow->ref();
    // The empty reference comes first here, so the loop has to go on past it to reach the hint
    // button.
    gc->MenuHiddenObjects = {engine::ObjRef(), hintBtn->ref()};
    gc->hintController = w->createObject("Hint")->addComponent<HintController>()->refAs<HintController>();
    w.frames(1);

    gc->MenuWindowShow();
    EXPECT_TRUE(menuWindow->activeSelf());
    EXPECT_FALSE(hintBtn->activeSelf());
    gc->MenuWindowClose();
    EXPECT_FALSE(menuWindow->activeSelf());
    EXPECT_TRUE(hintBtn->activeSelf());

    // Both windows share one list of hidden objects, so this round also shows that closing the
    // menu left the list fit for use again. Opening the hints makes the hint controller build its
    // entries as well.
    gc->HintWindowShow();
    EXPECT_TRUE(w.logged("HintController/CsVHintLoadedMake"));
    EXPECT_TRUE(hintWindow->activeSelf());
    EXPECT_FALSE(hintBtn->activeSelf());
    gc->HintWindowClose();
    EXPECT_FALSE(hintWindow->activeSelf());
    EXPECT_TRUE(hintBtn->activeSelf());
}

TEST_F(GameControllerTest, TutorialPanelsAreCreatedUnderTheUiInTheirPattern) {
    // Both tutorial calls build their panel from this scene file. The two panels therefore start
    // out alike, and the difference in their buttons comes from the calls.
    w.scenes->files["Tutorial"] = R"({"objects": [{"name": "Tutorial", "components": [{"type": "Tutotial"}],
        "children": [{"name": "nextbtn", "components": [{"type": "Button"}]},
                     {"name": "prevbtn", "components": [{"type": "Button"}]}]}]})";
    GameObject* ui = w->createObject("UI");
    w.frames(1);
    // Picks a panel by its place under UI and reads whether the button can be pressed, not whether
    // it is visible. It dereferences without a check, so childCount is asserted before each use.
    auto live = [&](int panel, const char* button) {
        return ui->child(panel)->find(button)->getComponent<engine::Button>()->interactable;
    };

    // Page 1 only: nothing to go to either way.
    gc->TutotialShow();
    ASSERT_EQ(ui->childCount(), 1);
    EXPECT_EQ(ui->child(0)->name(), "Tutorial");
    EXPECT_FALSE(live(0, "nextbtn"));
    EXPECT_FALSE(live(0, "prevbtn"));

    // Page 2: back to page 1 only.
    gc->TutotialShow2();
    // The second call adds its panel after the first and does not replace it, so the new one is
    // child 1.
    ASSERT_EQ(ui->childCount(), 2);
    EXPECT_TRUE(live(1, "prevbtn"));
    EXPECT_FALSE(live(1, "nextbtn"));
}

// ---------------------------------------------------------------- timer and input lock

TEST_F(GameControllerTest, CoroutineTimerRaisesItsEventOnceAfterTheWait) {
    w.frames(1);
    int raised = 0;
    gc->CompleteCoroutineHandler.add("test", [&] { ++raised; });
    gc->CoroutineTimer(0.5f);
    // The event is due at 0.5 s: nothing yet at 0.4 s, once by 0.6 s. The extra second at the end
    // would reveal a timer that repeats.
    w.seconds(0.4);
    EXPECT_EQ(raised, 0);
    w.seconds(0.2);
    EXPECT_EQ(raised, 1);
    w.seconds(1);
    EXPECT_EQ(raised, 1);
}

TEST_F(GameControllerTest, APointerEventBlocksAllInputForAFifthOfASecond) {
    w.frames(1);
    ASSERT_TRUE(w->inputEnabled());
    // The pressed object says whose input is locked.
    GameController::OnPointterEvent(w->createObject("PressedDoor"));
    // The call is static, so the controller has to be found through the pressed object's world.
    // The lock works by switching the EventSystem object off, and it holds at 0.15 s and is gone
    // by 0.25 s.
    EXPECT_FALSE(w->inputEnabled());
    EXPECT_FALSE(eventSystem->activeSelf());
    w.seconds(0.15);
    EXPECT_FALSE(w->inputEnabled());
    w.seconds(0.1);
    EXPECT_TRUE(w->inputEnabled());

    // The scene wires the same lock to its triggers by name.
    ASSERT_TRUE(engine::callMethod(*gc, "OnPointterEvent").ok);
    EXPECT_FALSE(w->inputEnabled());
    w.seconds(0.25);
    EXPECT_TRUE(w->inputEnabled());
}

TEST(InputLockTest, APointerEventWithoutAGameControllerOrAPressedObjectIsLogged) {
    testing_support::TestWorld w;
    w.frames(1);
    GameController::OnPointterEvent(w->createObject("PressedDoor"));
    // The log is not cleared between the calls, so the count runs on: one entry for the world
    // without a controller, a second for the null object.
    EXPECT_EQ(w.count("GameController/OnPointterEvent: （例外）"), 1);
    GameController::OnPointterEvent(nullptr);
    EXPECT_EQ(w.count("GameController/OnPointterEvent: （例外）"), 2);
}

// A room object that opens a window holding a code-lock slot, and the scene's game controller
// known to the area, as the scene's bindings give it.
struct RoomInputLockTest : ::testing::Test {
    area_test::AreaScene s{{{"a_table", "NOT_OPEN", "A", "Win"}}};
    engine::GameObject* table = nullptr;
    engine::GameObject* slot = nullptr;
    int slotTaps = 0;

    void SetUp() override {
        auto* game = s.w->createObject("GameController", s.w->findRoot("Controller"))->addComponent<GameController>();
        game->EventSystemObj = s.w->findRoot("EventSystem")->ref();
        auto* area = s.page<A>("A");
        area->gameController = game->refAs<GameController>();
        table = s.tappable("a_table", area->gameObject());
        engine::GameObject* window = s.holder("w_a_table", s.container("A"));
        // The slot lies inside the window, so a tap can reach it only after the table has opened
        // it. Its button's listener counts the clicks that get through.
        slot = s.tappable("input1", window);
        slot->addComponent<engine::Button>()->addListener([this] { ++slotTaps; });
        s.start("A");
        s.w.seconds(1);  // the window stack's own blocker from start-up has gone
    }
};

TEST_F(RoomInputLockTest, ATapOnARoomObjectKeepsTheNextTapOffWhatItOpensForAFifthOfASecond) {
    s.tap(table);
    // The window is on the stack as soon as the tap returns, while input is still locked. Without
    // the lock, the second half of a double tap would already hit the slot.
    ASSERT_EQ(s.upwin->LIFO, std::vector<std::string>{"w_a_table"});
    EXPECT_FALSE(s.w->inputEnabled());
    s.tap(slot);  // the second half of a double tap
    s.w.seconds(0.15);
    s.tap(slot);
    EXPECT_EQ(slotTaps, 0);
    s.w.seconds(0.1);
    EXPECT_TRUE(s.w->inputEnabled());
}

TEST_F(RoomInputLockTest, EveryTapOnACodeLockSlotCountsAtAnyPace) {
    s.tap(table);
    s.w.seconds(1.5);  // the window is open and settled
    // One pace is a single frame, one is shorter than the 0.2 s lock and one is longer. If slot
    // taps locked input, a pace of 0.1 s would lose at least the second tap, and the count would
    // fall short of 18.
    for (double pace : {1.0 / 60, 0.1, 0.3}) {
        SCOPED_TRACE(pace);
        slotTaps = 0;
        for (int n = 0; n < 18; ++n) {
            s.tap(slot);
            EXPECT_TRUE(s.w->inputEnabled()) << "a slot tap locks nothing";
            s.w.seconds(pace);
        }
        EXPECT_EQ(slotTaps, 18);
    }
}

TEST_F(RoomInputLockTest, TheTapThatLocksInputStillEndsAsAClick) {
    // A room object that is also a button (an item in its close-up) answers on release.
    int clicks = 0;
    table->addComponent<engine::Button>()->addListener([&] { ++clicks; });
    // Copied before the press, so the release goes to the same point even if the press moves
    // something.
    const engine::Vec3 at = table->position();
    s.w->pointerDown({at.x, at.y});
    EXPECT_FALSE(s.w->inputEnabled());
    s.w.seconds(0.1);
    // The release comes 0.1 s into the lock and still completes the click. The lock keeps new
    // presses out but must not cut off one already under way, or such items would never answer.
    s.w->pointerUp({at.x, at.y});
    EXPECT_EQ(clicks, 1);
    s.w.seconds(0.2);
    s.tap(table);  // pressed while input is on again: the lock is no wall
    EXPECT_EQ(clicks, 2);
}

}  // namespace
