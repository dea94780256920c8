// The item close-up: start-up, open and close, the rename of a close-up, and the taps on
// the parts of a close-up.
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "scene/area_scene_fixture.h"

using area_test::AreaScene;
using Names = std::vector<std::string>;

namespace {

Names initCalls;

struct CloseUpScript : engine::Component {
    void Init(std::string stat) { initCalls.push_back(gameObject()->name() + ":" + stat); }
};
// A pick-up part of a close-up: what to delete with the take, and a task before it.
struct PickUpPart : engine::Component {
    engine::ObjList DeleteObjects;
    int tasks = 0;
    void OptionalTask() { ++tasks; }
};
const engine::ClassRegistration<CloseUpScript> scriptReg("upitem_test_CloseUpScript", "Component",
                                                         [](auto& c) { c.method("Init", &CloseUpScript::Init); });
const engine::ClassRegistration<PickUpPart> partReg("upitem_test_PickUpPart", "Component", [](auto& c) {
    c.field("DeleteObjects", &PickUpPart::DeleteObjects);
    c.method("OptionalTask", &PickUpPart::OptionalTask);
});

Names namesOf(const engine::GameObject* parent) {
    Names out;
    for (const auto& c : parent->children()) out.push_back(c->name());
    return out;
}

struct CloseUpTest : ::testing::Test {
    AreaScene s{{{"item_bottle", "NOT_AVAILABLE", "B", "Get"},
                 {"item_cork", "AVAILABLE", "A", "Get"},
                 {"item_wood_box", "AVAILABLE", "B", "Get"},
                 {"item_scale_parts_2", "NOT_AVAILABLE", "B", "Get"},
                 {"item_sungrass_open", "AVAILABLE", "C", "Get"},
                 {"item_sungrass", "NOT_AVAILABLE", "C", "Get"},
                 {"b_wood_box_input_box", "NOT_OPEN", "B", "Win"},
                 {"part_use", "", "B", "Use"},
                 {"part_gimmick", "", "B", "Gimmick"},
                 {"part_none", "", "B", ""}}};
    engine::GameObject* closeUps = nullptr;
    engine::GameObject* layerShow = nullptr;

    void SetUp() override {
        initCalls.clear();
        closeUps = s.upItem->findChild("Hiddens");
        layerShow = s.upItem->findChild("Show");
        s.upItem->findChild("Close")->addComponent<engine::Button>();
        s.page<B>("B");
    }
    engine::GameObject* closeUp(const std::string& name) { return s.holder(name, closeUps); }
    UpitemController& upitem() { return *s.upitem; }
};

TEST_F(CloseUpTest, StartUpHidesTheLayerBindsThePartsAndInitialisesTheCloseUpScripts) {
    closeUp("item_bottle")->addComponent<CloseUpScript>();
    auto* part = s.holder("item_scale_parts_2", closeUp("item_wood_box_unlock"));
    s.start("B");

    EXPECT_FALSE(s.upItem->activeSelf());
    EXPECT_EQ(upitem().Show.get(), layerShow);
    EXPECT_EQ(upitem().Hiddens.get(), closeUps);
    EXPECT_EQ(upitem().Close.get(), s.upItem->findChild("Close"));
    EXPECT_EQ(upitem().sourceStore.size(), 10u) << "every row, whatever its section";
    EXPECT_EQ(AreaScene::triggers(part), 1u);
    EXPECT_EQ(initCalls, (Names{"item_bottle:NOT_AVAILABLE"}));

    upitem().open("item_bottle");
    s.upItem->findChild("Close")->getComponent<engine::Button>()->click();
    EXPECT_FALSE(s.upItem->activeSelf());
    EXPECT_EQ(closeUps->findChild("item_bottle")->parent(), closeUps);
    EXPECT_EQ(upitem().currentObjectName, "");
}

TEST_F(CloseUpTest, OpeningTheNameAlreadyShownChangesNothing) {
    closeUp("item_bottle");
    s.start("B");
    upitem().open("item_bottle");
    upitem().open("item_bottle");
    EXPECT_EQ(s.count("UpitemController/open: （例外）このアイテム名はすでにopenしています。"), 1u);
    EXPECT_EQ(namesOf(layerShow), (Names{"item_bottle"}));
    EXPECT_TRUE(s.upItem->activeSelf());
    EXPECT_EQ(layerShow->child(0)->rect().anchorMax, (engine::Vec2{1, 1})) << "stretched to fill Show";
}

TEST_F(CloseUpTest, OpeningAnotherItemPutsTheShownOneBackFirst) {
    closeUp("item_cork");
    closeUp("item_bottle");
    s.start("B");
    upitem().open("item_cork");
    upitem().open("item_bottle");
    EXPECT_EQ(namesOf(layerShow), (Names{"item_bottle"}));
    EXPECT_NE(closeUps->findChild("item_cork"), nullptr);
    EXPECT_EQ(upitem().currentObjectName, "item_bottle");
    EXPECT_TRUE(s.upItem->activeSelf());
}

TEST_F(CloseUpTest, ClosingWithNothingShownPassesAndLeavesTheLayerHidden) {
    s.start("B");
    upitem().close();
    EXPECT_EQ(s.count("UpitemController/do1: （例外・通常）currentObjectNameはNULLまたは空文字なのでスルーします。"),
              1u);
    EXPECT_FALSE(s.upItem->activeSelf());
}

TEST_F(CloseUpTest, OpeningAMissingObjectOrNoNameIsLogged) {
    s.start("B");
    upitem().open(nullptr);
    EXPECT_EQ(s.count("UpitemController/open: （例外）オブジェクト名がNULLです。"), 1u);
    EXPECT_FALSE(s.upItem->activeSelf());

    upitem().open("item_none");
    EXPECT_EQ(
        s.count("UpitemController/do1: （例外）遷移元「Hiddens」に指定のオブジェクト「item_none」が存在しません。"),
        1u);
    EXPECT_EQ(upitem().currentObjectName, "item_none");
    EXPECT_TRUE(s.upItem->activeSelf()) << "the empty layer with its close button";
}

TEST_F(CloseUpTest, RenameLetsTheUnlockedVersionTakeTheNameOnce) {
    auto* locked = closeUp("item_wood_box");
    auto* unlocked = closeUp("item_wood_box_unlock");
    s.start("B");
    for (int round = 0; round < 2; ++round) {
        upitem().rename("item_wood_box_unlock", "item_wood_box");
        EXPECT_EQ(unlocked->name(), "item_wood_box") << round;
        EXPECT_EQ(locked->name(), "item_wood_box_backup") << round;
    }
    upitem().open("item_wood_box");
    EXPECT_EQ(unlocked->parent(), layerShow);
}

TEST_F(CloseUpTest, AWindowPartOpensItsWindowInFrontOfTheCloseUpAndClosingItPutsTheCloseUpBack) {
    auto* part = s.holder("b_wood_box_input_box", closeUp("item_wood_box"));
    auto* window = s.holder("w_b_wood_box_input_box", s.container("B"));
    s.start("B");
    upitem().open("item_wood_box");

    engine::PointerEvent tap{part, part, {}};
    upitem().action(&tap);
    EXPECT_EQ(s.count("UpitemController/action: （通常）UpWindowを開く"), 1u);
    EXPECT_EQ(window->parent(), s.show);
    EXPECT_TRUE(s.upWindow->activeSelf());
    EXPECT_GT(s.upWindow->siblingIndex(), s.upItem->siblingIndex());

    s.upwin->pop();
    EXPECT_FALSE(s.upWindow->activeSelf());
    EXPECT_EQ(window->parent(), s.container("B"));
    EXPECT_LT(s.upWindow->siblingIndex(), s.upItem->siblingIndex()) << "the close-up is in front again";
    EXPECT_TRUE(s.upItem->activeSelf());
    EXPECT_EQ(upitem().currentObjectName, "item_wood_box");
}

TEST_F(CloseUpTest, APickUpPartTakesItsItemAfterItsTasksAndDeletesTheLastList) {
    auto* part = s.holder("item_sungrass", closeUp("item_sungrass_open"));
    closeUp("item_sungrass");
    auto* keep = s.w->createObject("keep");
    auto* gone = s.w->createObject("gone");
    auto* first = part->addComponent<PickUpPart>();
    auto* last = part->addComponent<PickUpPart>();
    first->DeleteObjects = {keep->ref()};
    last->DeleteObjects = {gone->ref()};
    auto* button = s.item("item_sungrass");
    s.start("B");
    upitem().open("item_sungrass_open");

    engine::PointerEvent tap{part, part, {}};
    upitem().action(&tap);
    EXPECT_EQ(first->tasks, 1);
    EXPECT_EQ(last->tasks, 1);
    EXPECT_TRUE(keep->ref());
    EXPECT_FALSE(gone->ref());
    EXPECT_EQ(button->parent(), s.ui->find("Itembox/box0"));
    EXPECT_EQ(upitem().currentObjectName, "item_sungrass");
    EXPECT_EQ(s.query->GetObjectData("item_sungrass"), "AVAILABLE");
}

TEST_F(CloseUpTest, OtherActionWordsOnlyLog) {
    auto* box = closeUp("item_wood_box");
    const struct {
        const char* part;
        const char* entry;
    } cases[] = {
        {"part_use", "UpitemController/action: （通常）アイテムユーズ"},
        {"part_gimmick",
         "UpitemController/action: （例外）objectname=part_gimmickと一致したComponentがアタッチされていません。"},
        {"part_none", "UpitemController/action: （例外）SQLite上の指定されたデーターにはactionがありませんでした。"},
        {"no_row", "UpitemController/action: （例外）タッチされたオブジェクトはDBの中に存在しませんでした。"},
    };
    for (const auto& c : cases) s.holder(c.part, box);
    s.start("B");
    upitem().open("item_wood_box");
    for (const auto& c : cases) {
        s.w.clearLog();
        auto* part = box->findChild(c.part);
        engine::PointerEvent tap{part, part, {}};
        upitem().action(&tap);
        EXPECT_EQ(s.count(c.entry), 1u) << c.part;
        EXPECT_FALSE(s.upWindow->activeSelf()) << c.part;
        EXPECT_EQ(upitem().currentObjectName, "item_wood_box") << c.part;
    }
    upitem().action(nullptr);
    EXPECT_EQ(s.count("UpitemController/action: （例外）'PointerEventData'がNULLです。"), 1u);
}

}  // namespace
