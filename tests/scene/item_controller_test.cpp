// The item box: taking items into the slots, the select / open / deselect cycle, using items
// up, the quiet takes, the lookups and the first-time tutorials.
#include <gtest/gtest.h>

#include <map>

#include "platform/preference_store.h"
#include "scene/area_scene_fixture.h"
#include "scene/game_controller.h"

using area_test::AreaScene;

namespace {

const char* const kIntroShown = "GameController/TutotialShow: （例外）TutorialにTutotialがアタッチされていません。";
const char* const kBottleShown = "GameController/TutotialShow2: （例外）TutorialにTutotialがアタッチされていません。";

struct ItemBoxTest : ::testing::Test {
    AreaScene s{{{"item_cork", "NOT_AVAILABLE", "A", "Get"},
                 {"item_bottle", "NOT_AVAILABLE", "B", "Get"},
                 {"item_letter", "USED", "B", "Get"},
                 {"item_goggles", "AVAILABLE", "B", "Get"},
                 {"a_target", "NOT_OPEN", "A", "Use"}}};
    GameController* game = nullptr;
    std::map<std::string, engine::GameObject*> buttons;

    void SetUp() override {
        items().itemFocusOnSprite = "focus_on";
        items().itemFocusOffSprite = "focus_off";
        // Never started: it only answers the item box's calls.
        auto* holder = s.w->createObject("GameController", s.w->findRoot("Controller"));
        holder->setActive(false);
        game = holder->addComponent<GameController>();
        items().gamecontroller = game->refAs<GameController>();
        // A tutorial panel without its script, so that each one shown leaves its own entry.
        s.w.scenes->files["Tutorial"] = R"({"objects":[{"name":"Tutorial"}]})";
        for (const char* name : {"item_cork", "item_bottle", "item_letter", "item_goggles"}) addItem(name);
    }

    void addItem(const std::string& name) {
        buttons[name] = s.item(name);
        s.holder(name, s.upItem->findChild("Hiddens"));
    }
    void freshInstallation() {
        s.w->services().prefs->deleteKey("THUTORIAL_SYOKAI");
        s.w->services().prefs->deleteKey("THUTORIAL_BOTTLE");
    }
    ItemController& items() { return *s.items; }
    engine::GameObject* slot(int i) { return s.ui->find("Itembox/box" + std::to_string(i)); }
    std::string picture(int i) { return slot(i)->getComponent<engine::Image>()->sprite; }
    void tap(const std::string& item) { buttons[item]->getComponent<engine::Button>()->click(); }
    engine::GameObject* focus() { return items().ItemFocusObj.get(); }
    std::string stat(const std::string& name) { return s.query->GetObjectData(name); }
    int onPictures() {
        int n = 0;
        for (int i = 0; i < 12; ++i) n += picture(i) == "focus_on";
        return n;
    }
};

TEST_F(ItemBoxTest, ThreeTapsOnASlotSelectOpenAndDeselectAndAFourthSelectsAgain) {
    s.start();
    items().ItemGet("item_cork", {}, false);
    ASSERT_EQ(buttons["item_cork"]->parent(), slot(0));
    EXPECT_EQ(picture(0), "focus_off");

    tap("item_cork");
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_EQ(picture(0), "focus_on");
    EXPECT_FALSE(s.upItem->activeSelf());

    tap("item_cork");
    EXPECT_EQ(s.upitem->currentObjectName, "item_cork");
    EXPECT_TRUE(s.upItem->activeSelf());
    EXPECT_EQ(picture(0), "focus_on");
    EXPECT_EQ(focus(), buttons["item_cork"]) << "the focus stays while the close-up is open";

    tap("item_cork");
    EXPECT_EQ(focus(), nullptr);
    EXPECT_EQ(picture(0), "focus_off");

    tap("item_cork");
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_TRUE(items().isItem_Stat[0].selected);
    EXPECT_FALSE(items().isItem_Stat[0].opened);
}

TEST_F(ItemBoxTest, ATapOnAnotherSlotStartsTheFirstSlotOverAtSelect) {
    s.start();
    items().ItemGet("item_cork", {}, false);
    items().ItemGet("item_goggles", {}, false);
    tap("item_cork");
    tap("item_goggles");
    EXPECT_EQ(focus(), buttons["item_goggles"]);
    EXPECT_EQ(picture(0), "focus_off");
    EXPECT_EQ(picture(1), "focus_on");

    tap("item_cork");
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_EQ(s.upitem->currentObjectName, "") << "selected again, not opened";
    EXPECT_FALSE(items().isItem_Stat[1].selected);
}

TEST_F(ItemBoxTest, ATapOnAButtonStillInTheStoreDoesNothing) {
    s.start();
    tap("item_cork");
    EXPECT_EQ(focus(), nullptr);
    EXPECT_EQ(onPictures(), 0);
}

TEST_F(ItemBoxTest, TakingWithTheCloseUpFocusesTheItemButLeavesTheSlotFlagsClear) {
    auto* pickUp = s.holder("item_cork", s.container("A"));
    auto* roomCopy = s.w->createObject("item_cork_obj");
    game->WindowActiveObj = roomCopy->ref();
    s.start();

    items().ItemGet(pickUp, {roomCopy->ref()}, true);
    EXPECT_EQ(buttons["item_cork"]->parent(), slot(0));
    EXPECT_EQ(buttons["item_cork"]->localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(picture(0), "focus_on");
    EXPECT_EQ(onPictures(), 1);
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_EQ(s.upitem->currentObjectName, "item_cork");
    EXPECT_TRUE(s.upItem->activeSelf());
    EXPECT_EQ(game->WindowActiveObj.get(), nullptr);
    EXPECT_EQ(stat("item_cork"), "AVAILABLE");
    EXPECT_FALSE(roomCopy->ref()) << "the objects to delete are destroyed";
    EXPECT_FALSE(items().isItem_Stat[0].selected);
    EXPECT_FALSE(items().isItem_Stat[0].opened);
    EXPECT_FALSE(s.w.logged(kIntroShown)) << "the tutorial was shown on an earlier run";

    tap("item_cork");
    EXPECT_TRUE(items().isItem_Stat[0].selected) << "the next tap selects";
}

TEST_F(ItemBoxTest, OnlyANotAvailableItemTurnsAvailable) {
    const struct {
        const char* item;
        const char* after;
    } cases[] = {{"item_bottle", "AVAILABLE"}, {"item_letter", "USED"}, {"item_goggles", "AVAILABLE"}};
    s.start();
    for (const auto& c : cases) {
        items().ItemGet(c.item, {}, false);
        EXPECT_EQ(buttons[c.item]->parent()->parent()->name(), "Itembox") << c.item;
        EXPECT_EQ(stat(c.item), c.after) << c.item;
    }
}

TEST_F(ItemBoxTest, WithEveryBoxFullTheButtonStaysInTheStoreButTheCloseUpStillOpens) {
    for (int i = 0; i < 12; ++i) addItem("item_" + std::to_string(i));
    s.start();
    for (int i = 0; i < 12; ++i) items().ItemGet("item_" + std::to_string(i), {}, false);
    ASSERT_EQ(slot(11)->child(0), buttons["item_11"]);

    items().ItemGet("item_cork", {}, true);
    EXPECT_EQ(buttons["item_cork"]->parent(), s.hiddenbox);
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_EQ(s.upitem->currentObjectName, "item_cork");
    EXPECT_EQ(onPictures(), 0);
    EXPECT_EQ(stat("item_cork"), "AVAILABLE");
}

TEST_F(ItemBoxTest, ANameWithoutAButtonInTheStoreMovesNothingAndWritesNothing) {
    auto* copy = s.w->createObject("copy");
    s.start();
    items().ItemGet("item_cork", {}, false);
    tap("item_cork");
    ASSERT_EQ(picture(0), "focus_on");

    for (const char* name : {"item_unknown", "item_cork"}) {  // not an item; already taken
        s.query->UpdObjectData("item_cork", "NOT_AVAILABLE");
        items().ItemGet(name, {copy->ref()}, true);
        EXPECT_TRUE(copy->ref()) << name;
        EXPECT_EQ(s.upitem->currentObjectName, "") << name;
        EXPECT_EQ(focus(), buttons["item_cork"]) << name;
        EXPECT_EQ(stat("item_cork"), "NOT_AVAILABLE") << name;
        EXPECT_EQ(picture(0), "focus_off") << name << ": every slot picture is reset first";
    }
    s.w.frames(1);
    EXPECT_EQ(s.w->findRoot("item_unknown"), nullptr) << "the name carrier is destroyed";
}

TEST_F(ItemBoxTest, TheFirstTakeShowsTheIntroductionAfterAPauseAndALaterBottleTheSecondTutorial) {
    freshInstallation();
    s.start();
    items().ItemGet("item_cork", {}, false);
    s.w.seconds(0.1);
    EXPECT_FALSE(s.w.logged(kIntroShown));
    EXPECT_EQ(s.w->services().prefs->getInt("THUTORIAL_SYOKAI", 9), 9);
    s.w.seconds(0.15);
    EXPECT_EQ(s.count(kIntroShown), 1u);
    EXPECT_EQ(s.w->services().prefs->getInt("THUTORIAL_SYOKAI", 9), 1);
    EXPECT_EQ(items().isThutorial_syokai, 1);

    items().ItemGet("item_bottle", {}, false);
    s.w.seconds(0.3);
    EXPECT_EQ(s.count(kBottleShown), 1u);
    EXPECT_EQ(s.count(kIntroShown), 1u);
    EXPECT_EQ(s.w->services().prefs->getInt("THUTORIAL_BOTTLE", 9), 1);
}

TEST_F(ItemBoxTest, ABottleTakenFirstShowsOnlyTheIntroductionAndTwoQuickTakesShowItTwice) {
    freshInstallation();
    s.start();
    items().ItemGet("item_bottle", {}, false);
    items().ItemGet("item_cork", {}, false);
    s.w.seconds(0.3);
    EXPECT_EQ(s.count(kIntroShown), 2u);
    EXPECT_FALSE(s.w.logged(kBottleShown));
    EXPECT_EQ(s.w->services().prefs->getInt("THUTORIAL_BOTTLE", 9), 9);
    EXPECT_EQ(items().isThutorial_bottle, 9);
}

TEST_F(ItemBoxTest, TheLookupByNameCountsOnlyItemsInTheSlots) {
    s.start();
    items().ItemGet("item_bottle", {}, false);
    const std::string bottle = "item_bottle", cork = "item_cork";
    EXPECT_EQ(items().getItemInfoWithName(&bottle, 0), buttons["item_bottle"]);
    EXPECT_EQ(items().getItemInfoWithName(&bottle, 1), nullptr);
    EXPECT_EQ(items().getItemInfoWithName(&bottle, -1), nullptr);
    EXPECT_EQ(items().getItemInfoWithName(&cork, 0), nullptr) << "still in the store";
    EXPECT_EQ(items().getItemInfoWithName(nullptr, 0), nullptr);
    EXPECT_TRUE(items().checkItemExistWithName(&bottle, 0));
    EXPECT_FALSE(items().checkItemExistWithName(&bottle, 1));
    EXPECT_FALSE(items().checkItemExistWithName(nullptr, 0));

    buttons["item_bottle"]->setName("");
    const std::string unnamed = "NAME is NULL!";
    EXPECT_EQ(items().getItemInfoWithName(&unnamed, 0), buttons["item_bottle"]);
}

TEST_F(ItemBoxTest, AConsumedItemIsGoneAndAreaAFindsNothingFocused) {
    auto* area = s.page<A>("A");
    auto* target = s.tappable("a_target", area->gameObject());
    s.start();
    items().ItemGet("item_cork", {}, false);
    tap("item_cork");
    ASSERT_EQ(focus(), buttons["item_cork"]);

    items().ItemUsed(focus());
    EXPECT_EQ(focus(), nullptr);
    EXPECT_EQ(slot(0)->childCount(), 0);
    EXPECT_EQ(onPictures(), 0);
    EXPECT_FALSE(items().isItem_Stat[0].selected);

    engine::PointerEvent e{target, target, {}};
    area->action(&e);
    EXPECT_EQ(s.count("A/actionTask: （通常）アイテムがフォーカスされていません。"), 1u);
}

// A slot whose item has left it looks like the empty slots again: no selection frame, and the
// scene's dimmer look instead of the full white of a held item.
TEST_F(ItemBoxTest, ASlotLeftByItsItemLooksEmptyAgainWhicheverWayTheItemLeaves) {
    constexpr float kEmpty = 0.6f;
    for (int i = 0; i < 12; ++i) slot(i)->getComponent<engine::Image>()->setAlpha(kEmpty);
    s.start();
    using Leave = void (*)(ItemController&, engine::GameObject*);
    struct Case {
        const char* item;
        Leave leave;
        bool focusEnds;
    };
    const Case cases[] = {
        {"item_cork", [](ItemController& c, engine::GameObject* o) { c.ItemUsed(o); }, true},
        {"item_bottle", [](ItemController& c, engine::GameObject* o) { c.ItemUsedWithoutDestroy(o); }, false},
        {"item_letter", [](ItemController& c, engine::GameObject* o) { c.TakeOut(o); }, true},
    };
    auto alpha = [&](int i) { return slot(i)->getComponent<engine::Image>()->alpha(); };
    items().ItemGet("item_goggles", {}, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        items().ItemGet(c.item, {}, true);  // taken with its close-up: framed
        ASSERT_EQ(buttons[c.item]->parent(), slot(1));
        tap(c.item);
        ASSERT_EQ(focus(), buttons[c.item]);
        EXPECT_EQ(picture(1), "focus_on");
        EXPECT_FLOAT_EQ(alpha(1), 1);

        c.leave(items(), buttons[c.item]);
        EXPECT_EQ(slot(1)->childCount(), 0);
        EXPECT_EQ(picture(1), "focus_off");
        EXPECT_FLOAT_EQ(alpha(1), kEmpty);
        EXPECT_FLOAT_EQ(alpha(0), 1) << "the goggles' slot still looks full";
        EXPECT_FALSE(items().isItem_Stat[1].selected || items().isItem_Stat[1].opened);
        if (c.focusEnds) {
            EXPECT_EQ(focus(), nullptr);
        }
        s.w.frames(1);
    }
}

TEST_F(ItemBoxTest, EndingAUseWithoutConsumingKeepsOrReturnsTheItem) {
    s.start();
    items().ItemGet("item_cork", {}, false);
    items().ItemGet("item_bottle", {}, false);
    tap("item_cork");

    items().ItemUsedWithoutConsume(buttons["item_cork"]);
    EXPECT_EQ(buttons["item_cork"]->parent(), slot(0));
    EXPECT_EQ(focus(), buttons["item_cork"]);
    EXPECT_EQ(picture(0), "focus_off");
    EXPECT_FALSE(items().isItem_Stat[0].selected);

    items().ItemUsedWithoutDestroy(buttons["item_bottle"]);
    EXPECT_EQ(buttons["item_bottle"]->parent(), s.hiddenbox);
    EXPECT_EQ(buttons["item_bottle"]->position(), s.hiddenbox->position());
    EXPECT_EQ(slot(1)->childCount(), 0);
}

TEST_F(ItemBoxTest, QuietTakesFillASlotWithoutCloseUpOrDatabaseWrite) {
    s.start();
    items().ItemGetOnStart("item_cork");
    items().ItemGetOnStart("");
    items().ItemGetWithoutUpWindow(buttons["item_bottle"]);
    game->WindowActiveObj = s.ui->ref();
    items().ItemGetWithoutDestroy(buttons["item_goggles"]);

    EXPECT_EQ(slot(0)->child(0), buttons["item_cork"]);
    EXPECT_EQ(slot(1)->child(0), buttons["item_bottle"]);
    EXPECT_EQ(slot(2)->child(0), buttons["item_goggles"]);
    EXPECT_EQ(stat("item_cork"), "NOT_AVAILABLE");
    EXPECT_EQ(s.upitem->currentObjectName, "");
    EXPECT_EQ(focus(), nullptr);
    EXPECT_EQ(game->WindowActiveObj.get(), nullptr);
    EXPECT_EQ(s.count("item === item_bottle"), 1u);
}

TEST_F(ItemBoxTest, WaitersQueuedBeforeTheStartUpAreCalledOnceAndLaterOnesNever) {
    int first = 0, replaced = 0, late = 0;
    items().AddCompleteInitItem("restore", [&] { ++first; });
    items().AddCompleteInitItem("restore", [&] { ++replaced; });
    EXPECT_FALSE(items().isCompleteInit);
    s.start();
    EXPECT_TRUE(items().isCompleteInit);
    items().AddCompleteInitItem("late", [&] { ++late; });
    s.w.frames(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(late, 0);
}

TEST_F(ItemBoxTest, InteractabilityIsSwitchedForTheButtonsInTheSlotsOnly) {
    s.start();
    items().ItemGet("item_cork", {}, false);
    items().ItemAllInteractableNO();
    EXPECT_FALSE(buttons["item_cork"]->getComponent<engine::Button>()->interactable);
    EXPECT_TRUE(buttons["item_bottle"]->getComponent<engine::Button>()->interactable);
    items().ItemAllInteractableYES();
    EXPECT_TRUE(buttons["item_cork"]->getComponent<engine::Button>()->interactable);
}

}  // namespace
