// Taps inside the item close-ups: combining two items, taking the sunglasses out of their case
// and opening the code locks that items carry.
#include <gtest/gtest.h>

#include "items/item_scene.h"
#include "platform/registry.h"

using item_test::ItemScene;
using Names = std::vector<std::string>;

namespace {

// The bottle's close-up with its neck, the cork and the letter; the bottle and the cork are held
// and the bottle's close-up is open.
struct BottleScene {
    ItemScene s{{{"item_bottle", "AVAILABLE", "B", "Get"},
                 {"item_cork", "AVAILABLE", "A", "Get"},
                 {"item_goggles", "AVAILABLE", "B", "Get"},
                 {"item_letter", "NOT_AVAILABLE", "B", "Get"}}};
    engine::GameObject* neck = nullptr;
    engine::Component* bottleScript = nullptr;

    BottleScene() {
        for (const char* name : {"item_cork", "item_bottle", "item_goggles", "item_letter"}) s.item(name);
        auto* bottle = s.closeUp("item_bottle");
        neck = s.atari(bottle);
        auto* letter = s.closeUp("item_letter");
        bottleScript = s.script(bottle, "item_bottle");
        engine::setProperty(*bottleScript, "item_letter", letter->ref());
        s.start("B");
        for (const char* name : {"item_cork", "item_bottle", "item_goggles"}) s.items->ItemGet(name, {}, false);
        s.upitem->open("item_bottle");
    }
};

// Only another item is told that it does not go with the bottle; nothing selected, or the
// bottle itself, leaves the tap without that answer.
TEST(BottleAndCork, TheNeckDoesNothingUnlessTheCorkIsSelected) {
    struct Case {
        const char* selected;
        bool toldTheyDontGoTogether;
    };
    for (const Case& c : {Case{"", false}, Case{"item_goggles", true}, Case{"item_bottle", false}}) {
        const char* selected = c.selected;
        BottleScene b;
        if (*selected) b.s.select(selected);
        b.s.tap(b.neck);
        b.s.w.frames(1);
        EXPECT_EQ(b.s.w.logged("RoomFeedback/dontGoTogether"), c.toldTheyDontGoTogether) << selected;
        EXPECT_EQ(b.s.held(), (Names{"item_cork", "item_bottle", "item_goggles"})) << selected;
        EXPECT_EQ(b.s.stat("item_bottle"), "AVAILABLE") << selected;
        EXPECT_EQ(b.s.stat("item_cork"), "AVAILABLE") << selected;
        EXPECT_EQ(b.s.stat("item_letter"), "NOT_AVAILABLE") << selected;
        EXPECT_EQ(b.s.upitem->currentObjectName, "item_bottle") << selected;
    }
}

TEST(BottleAndCork, TheCorkOnTheNeckUsesBothUpAndHandsOutTheLetter) {
    BottleScene b;
    b.s.select("item_cork");
    b.s.tap(b.neck);
    b.s.w.frames(1);
    EXPECT_EQ(b.s.held(), (Names{"item_letter", "item_goggles"}));
    EXPECT_EQ(b.s.stat("item_bottle"), "USED");
    EXPECT_EQ(b.s.stat("item_cork"), "USED");
    EXPECT_EQ(b.s.stat("item_letter"), "AVAILABLE");
    EXPECT_EQ(b.s.upitem->currentObjectName, "item_letter");
    EXPECT_EQ(b.s.focused(), "item_letter");
}

TEST(BottleAndCork, WithoutTheLetterToHandOutNothingIsUsedUp) {
    BottleScene b;
    engine::setProperty(*b.bottleScript, "item_letter", engine::ObjRef());
    b.s.select("item_cork");
    b.s.tap(b.neck);
    EXPECT_EQ(b.s.held(), (Names{"item_cork", "item_bottle", "item_goggles"}));
    EXPECT_EQ(b.s.stat("item_bottle"), "AVAILABLE");
    EXPECT_TRUE(b.s.w.logged("item_bottle/onClick: （例外）item_letterが設定されていません。"));
}

// The letter laid on the iron plate, from either close-up with the other item selected.
TEST(LetterAndIronPlate, EitherCloseUpMakesTheIronPlate2) {
    struct Case {
        std::string tapped, selected;
    };
    for (const Case& c : {Case{"item_letter", "item_iron_plate"}, Case{"item_iron_plate", "item_letter"}}) {
        ItemScene s({{"item_letter", "AVAILABLE", "B", "Get"},
                     {"item_iron_plate", "AVAILABLE", "E", "Get"},
                     {"item_iron_plate2", "NOT_AVAILABLE", "E", "Get"},
                     {"item_cloth", "AVAILABLE", "A", "Get"}});
        for (const char* name : {"item_cloth", "item_letter", "item_iron_plate", "item_iron_plate2"}) s.item(name);
        for (const char* name : {"item_letter", "item_iron_plate"}) s.script(s.closeUp(name, true), name);
        s.closeUp("item_iron_plate2");
        s.start("E");
        for (const char* name : {"item_cloth", "item_letter", "item_iron_plate"}) s.items->ItemGet(name, {}, false);
        s.upitem->open(c.tapped);
        const engine::ObjRef tapped = s.upItem->find("Show/" + c.tapped)->ref();

        // Nothing selected: the tap does nothing.
        s.tap(tapped.get());
        EXPECT_EQ(s.held(), (Names{"item_cloth", "item_letter", "item_iron_plate"})) << c.tapped;
        EXPECT_FALSE(s.w.logged("RoomFeedback/dontGoTogether")) << c.tapped;
        // The cloth does not go with either, and is told so.
        s.select("item_cloth");
        s.tap(tapped.get());
        EXPECT_EQ(s.held(), (Names{"item_cloth", "item_letter", "item_iron_plate"})) << c.tapped;
        EXPECT_TRUE(s.w.logged("RoomFeedback/dontGoTogether")) << c.tapped;

        s.select(c.selected);
        s.tap(tapped.get());
        s.w.frames(1);
        EXPECT_EQ(s.held(), (Names{"item_cloth", "item_iron_plate2"})) << c.tapped;
        EXPECT_EQ(s.stat("item_letter"), "USED") << c.tapped;
        EXPECT_EQ(s.stat("item_iron_plate"), "USED") << c.tapped;
        EXPECT_EQ(s.stat("item_iron_plate2"), "AVAILABLE") << c.tapped;
        EXPECT_EQ(s.focused(), "item_iron_plate2") << c.tapped;
        EXPECT_EQ(s.upitem->currentObjectName, "item_iron_plate2") << c.tapped;
        EXPECT_NE(s.upItem->find("Show/item_iron_plate2"), nullptr) << c.tapped;
        // The close-up that was tapped is gone with the letter.
        EXPECT_FALSE(tapped) << c.tapped;
    }
}

TEST(OpenedSunglassesCase, TheSunglassesComeOutAndTheCaseIsGone) {
    ItemScene s({{"item_sungrass_open", "AVAILABLE", "C", "Get"},
                 {"item_sungrass", "NOT_AVAILABLE", "C", "Get"},
                 {"c_sun_grass_input_box", "OPEN", "C", ""}});
    for (const char* name : {"item_sungrass_open", "item_sungrass"}) s.item(name);
    auto* opened = s.closeUp("item_sungrass_open");
    auto* sunglasses = s.atari(opened);
    s.script(opened, "item_sungrass_open");
    s.closeUp("item_sungrass");
    s.start("C");
    s.items->ItemGet("item_sungrass_open", {}, false);
    s.upitem->open("item_sungrass_open");

    s.tap(sunglasses);
    EXPECT_EQ(s.held(), Names{"item_sungrass"});
    EXPECT_EQ(s.slotOf("item_sungrass"), s.items->ItemBoxs[1].get());  // taken before the case went
    EXPECT_EQ(s.stat("item_sungrass"), "AVAILABLE");
    EXPECT_EQ(s.stat("c_sun_grass_input_box"), "USED");
    EXPECT_EQ(s.upitem->currentObjectName, "item_sungrass");
    EXPECT_EQ(s.focused(), "item_sungrass");
}

// Items that carry a code lock open the lock's window over their close-up, taken from the
// window container of the lock's area whatever area is visible.
TEST(CodeLockItems, TheirTapOpensTheLockWindowOfTheirArea) {
    struct Case {
        std::string item, lock, area;
        bool ownButton;
    };
    const Case cases[] = {
        {"item_keycase", "e_keycase_input_box", "E", true},
        {"item_note_pc", "c_note_pc_input_box", "C", false},
        {"item_sungrass_case", "c_sun_grass_input_box", "C", false},
        {"item_wood_box", "b_wood_box_input_box", "B", false},
    };
    for (const Case& c : cases) {
        ItemScene s({{c.item, "AVAILABLE", c.area, "Get"}, {c.lock, "NOT_OPEN", c.area, ""}});
        s.page<A>("A");
        if (c.area == "B") s.page<B>("B");
        if (c.area == "C") s.page<C>("C");
        if (c.area == "E") s.page<E>("E");
        s.item(c.item);
        auto* closeUp = s.closeUp(c.item, c.ownButton);
        auto* target = c.ownButton ? closeUp : s.atari(closeUp);
        s.script(closeUp, c.item);
        auto* window = s.holder("w_" + c.lock, s.container(c.area));
        s.start("A");
        s.items->ItemGet(c.item, {}, true);
        ASSERT_EQ(s.upitem->currentObjectName, c.item);

        s.tap(target);
        EXPECT_EQ(s.upwin->LIFO, Names{"w_" + c.lock}) << c.item;
        EXPECT_EQ(window->parent(), s.show) << c.item;
        EXPECT_EQ(s.upwin->currentScreen, c.area) << c.item;
        EXPECT_EQ(s.w.logged("item_sungrass_case onclick"), c.item == "item_sungrass_case") << c.item;
    }
}

}  // namespace
