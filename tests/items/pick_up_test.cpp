// Pick-up scripts: what disappears with an item lying in the scene when it is taken, and the
// second scale part that uses up the wooden box it was taken out of.
#include <gtest/gtest.h>

#include "items/item_scene.h"
#include "items/pick_up_script.h"
#include "platform/registry.h"

using item_test::ItemScene;
using Names = std::vector<std::string>;

namespace {

// "page/name" of every object of a list.
Names placesOf(const engine::ObjList& list) {
    Names places;
    for (const auto& o : list) places.push_back(o ? o->parent()->name() + "/" + o->name() : "none");
    return places;
}

TEST(PickUpDependencies, TheOwnObjectFirstThenTheCopyDrawnInTheRoom) {
    ItemScene s({});
    // "B" is the third screen here, so that the first and second screens are not the one named "B".
    for (const char* page : {"A", "C", "B"}) {
        auto* p = s.page<A>(page);
        for (const char* copy : {"item_bottle_obj", "item_cork_obj", "item_goggles_obj", "item_screwdriver_obj"})
            s.holder(copy, p->gameObject());
    }
    auto* window = s.holder("w_x", s.container("B"));
    struct Case {
        std::string script;
        Names expected;
    };
    const Case cases[] = {
        {"get_item_common", {"w_x/item"}},
        {"get_item_scale_parts_2", {"w_x/item"}},
        {"get_item_blind_key", {"w_x/item"}},
        {"get_item_cloth", {"w_x/item"}},
        {"get_item_fish_bait", {"w_x/item"}},
        {"get_item_note_pc", {"w_x/item"}},
        {"get_item_sungrass_case", {"w_x/item"}},
        {"get_item_telescope", {"w_x/item"}},
        {"get_item_wood_box", {"w_x/item"}},
        {"get_item_bottle", {"w_x/item", "B/item_bottle_obj"}},
        {"get_item_screwdriver", {"w_x/item", "B/item_screwdriver_obj"}},
        {"get_item_cork", {"w_x/item", "A/item_cork_obj"}},
        {"get_item_goggles", {"w_x/item", "C/item_goggles_obj"}},
    };
    for (const Case& c : cases) {
        auto* script = s.script(s.holder("item", window), c.script);
        ASSERT_NE(script, nullptr) << c.script;
        // Read by name, as the tap handling does.
        auto list = engine::getProperty(*script, "DeleteObjects");
        ASSERT_TRUE(list.ok) << c.script;
        EXPECT_EQ(placesOf(std::get<engine::ObjList>(list.value)), c.expected) << c.script;
    }
}

TEST(PickUpDependencies, AMissingScreenOrCopyAddsNothing) {
    ItemScene s({});
    s.page<A>("A");  // no second screen, no screen "B", no cork on the first
    auto* window = s.holder("w_x", s.container("A"));
    for (const char* name : {"get_item_cork", "get_item_goggles", "get_item_bottle"}) {
        auto* script = s.script<PickUpScript>(s.holder("item", window), name);
        EXPECT_EQ(placesOf(script->DeleteObjects), Names{"w_x/item"}) << name;
    }
}

TEST(PickUpInRoom, TakingTheCorkRemovesItFromTheTableWindowAndFromTheFirstScreen) {
    ItemScene s({{"a_table", "NOT_OPEN", "A", "Win"}, {"item_cork", "NOT_AVAILABLE", "A", "Get"}});
    auto* page = s.page<A>("A")->gameObject();
    const engine::ObjRef roomCork = s.holder("item_cork_obj", page)->ref();
    s.holder("w_a_table", s.container("A"));
    auto* cork = s.tappable("item_cork", s.container("A")->findChild("w_a_table"));
    s.script(cork, "get_item_cork");
    const engine::ObjRef windowCork = cork->ref();
    s.item("item_cork");
    s.start("A");
    s.upwin->push("a_table", "w_");

    s.tap(cork);
    s.w.frames(1);
    EXPECT_FALSE(windowCork);
    EXPECT_FALSE(roomCork);
    EXPECT_EQ(s.held(), Names{"item_cork"});
    EXPECT_EQ(s.stat("item_cork"), "AVAILABLE");
}

// The second scale part lies in the opened wooden box, inside the box's close-up.
struct ScalePartScene {
    ItemScene s{{{"item_cork", "AVAILABLE", "A", "Get"},
                 {"item_wood_box", "AVAILABLE", "B", "Get"},
                 {"item_scale_parts_2", "NOT_AVAILABLE", "B", "Get"}}};
    engine::GameObject* part = nullptr;

    explicit ScalePartScene(bool woodBoxHeld) {
        for (const char* name : {"item_cork", "item_wood_box", "item_scale_parts_2"}) s.item(name);
        auto* openBox = s.closeUp("item_wood_box_unlock");
        part = s.tappable("item_scale_parts_2", openBox);
        s.script(part, "get_item_scale_parts_2");
        s.closeUp("item_scale_parts_2");
        s.start("B");
        s.items->ItemGet("item_cork", {}, false);
        if (woodBoxHeld) s.items->ItemGet("item_wood_box", {}, false);
        s.upitem->open("item_wood_box_unlock");
        s.w.clearLog();
    }
};

TEST(SecondScalePart, TakingItUsesUpTheWoodenBoxFirst) {
    ScalePartScene sc(true);
    const engine::ObjRef part = sc.part->ref();
    sc.s.tap(sc.part);
    sc.s.w.frames(1);
    EXPECT_TRUE(sc.s.w.logged("OptionalTask"));
    EXPECT_EQ(sc.s.stat("item_wood_box"), "USED");
    // The wooden box's slot was free again by the time the scale part came in.
    EXPECT_EQ(sc.s.held(), (Names{"item_cork", "item_scale_parts_2"}));
    EXPECT_EQ(sc.s.slotOf("item_scale_parts_2"), sc.s.items->ItemBoxs[1].get());
    EXPECT_EQ(sc.s.stat("item_scale_parts_2"), "AVAILABLE");
    EXPECT_EQ(sc.s.upitem->currentObjectName, "item_scale_parts_2");
    EXPECT_FALSE(part);
}

TEST(SecondScalePart, WithoutTheWoodenBoxHeldItOnlyLogsAndTakesThePart) {
    ScalePartScene sc(false);
    sc.s.tap(sc.part);
    EXPECT_EQ(sc.s.entries("OptionalTask"), Names{"OptionalTask"});
    EXPECT_EQ(sc.s.stat("item_wood_box"), "AVAILABLE");
    EXPECT_EQ(sc.s.held(), (Names{"item_cork", "item_scale_parts_2"}));
}

// The fish-bone parts in the opened fish sculpture take themselves on a tap.
TEST(FishboneParts, ATapTakesThemWithTheListOfThePickUpScriptOnTheSameObject) {
    for (const bool withPickUp : {true, false}) {
        ItemScene s({{"item_fishbone_parts", "NOT_AVAILABLE", "D", "Get"}});
        s.item("item_fishbone_parts");
        s.closeUp("item_fishbone_parts");
        auto* window = s.holder("w_d_fish_object", s.container("D"));
        auto* parts = s.tappable("item_fishbone_parts", window);
        parts->addComponent<engine::Button>();
        s.script(parts, "item_fishbone_parts_obj");
        if (withPickUp) s.script(parts, "get_item_common");
        const engine::ObjRef partsRef = parts->ref();
        s.start("D");

        parts->getComponent<engine::Button>()->click();
        s.w.frames(1);
        EXPECT_EQ(s.held(), Names{"item_fishbone_parts"}) << withPickUp;
        EXPECT_EQ(s.stat("item_fishbone_parts"), "AVAILABLE") << withPickUp;
        EXPECT_EQ(s.upitem->currentObjectName, "item_fishbone_parts") << withPickUp;
        EXPECT_EQ(static_cast<bool>(partsRef), !withPickUp) << withPickUp;
    }
}

}  // namespace
