// The start of the scene after a relaunch: the close-up scripts put held items back into the
// item box and remove the copies of taken and used items from the windows and the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "items/item_scene.h"
#include "platform/registry.h"

using item_test::ItemScene;
using Names = std::vector<std::string>;

namespace {

const std::string kWaiting = "「upwinController.windowOK」, 「itemController.isCompleteInit」 未完了";

// An item of the save: its stat word and where its copies are drawn ("WinB/w_b_table/x" in a
// window container, "B/x" on a screen page).
struct Saved {
    std::string name, stat, section;
    Names copies;
};

struct RestoreTest : ::testing::Test {
    // The pages in the order of the screen list: "B" is the third screen, so that the first and
    // second screens of the list are told apart from the screen named "B".
    const Names pageOrder{"A", "C", "B"};

    std::unique_ptr<ItemScene> scene;
    std::map<std::string, engine::ObjRef> copies;

    void build(const std::vector<Saved>& save, const std::vector<area_test::Row>& more = {}) {
        std::vector<area_test::Row> rows(more);
        for (const auto& item : save) rows.push_back({item.name, item.stat, item.section, "Get"});
        scene = std::make_unique<ItemScene>(rows);
        ItemScene& s = *scene;
        for (const auto& page : pageOrder) s.page<A>(page);
        for (const auto& item : save) {
            s.item(item.name);
            s.script(s.closeUp(item.name), item.name);
            for (const auto& path : item.copies) copies[path] = place(path)->ref();
        }
    }

    // Creates the objects of a copy's path.
    engine::GameObject* place(const std::string& path) {
        ItemScene& s = *scene;
        engine::GameObject* at = nullptr;
        size_t from = 0;
        while (from <= path.size()) {
            const size_t slash = path.find('/', from);
            const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (!at) {
                at = part.rfind("Win", 0) == 0 ? s.container(part.substr(3)) : s.pages->findChild(part);
            } else {
                engine::GameObject* next = at->findChild(part);
                at = next ? next : s.holder(part, at);
            }
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        return at;
    }

    void relaunch() {
        scene->start("A");
        scene->w.frames(2);
    }
    bool gone(const std::string& path) { return !copies.at(path); }
};

TEST_F(RestoreTest, HeldItemsComeBackUsedOnesStayAwayAndTheCopiesOfBothGo) {
    const std::vector<Saved> save{
        {"item_blue_key", "AVAILABLE", "C", {"WinC/w_c_table/c_table_open/item_blue_key"}},
        {"item_screwdriver", "USED", "B", {"WinB/w_b_table/item_screwdriver", "B/item_screwdriver_obj"}},
        {"item_cork", "AVAILABLE", "A", {"WinA/w_a_table/item_cork", "A/item_cork_obj"}},
        {"item_goggles", "USED", "B", {"WinB/w_b_table/item_goggles", "C/item_goggles_obj"}},
        {"item_bottle", "AVAILABLE", "B", {"WinB/w_b_sea/item_bottle", "B/item_bottle_obj"}},
        {"item_green_key", "USED", "A", {"WinA/w_a_parasol_base/a_parasol_box_open/greenkey"}},
        {"item_red_key", "NOT_AVAILABLE", "D", {"WinD/w_d_shell_input_box/box/redkey"}},
        {"item_wood_box", "USED", "B", {"WinB/w_b_desk/item_wood_box", "WinB/w_b_desk_open/item_wood_box"}},
        {"item_fish_bait", "AVAILABLE", "C", {"WinC/w_c_case/item_fish_bait"}},
        {"item_telescope", "NOT_AVAILABLE", "C", {"WinC/w_c_bag/item_telescope"}},
        {"item_reheater_memo", "AVAILABLE", "F", {"WinF/w_f_wall_switch_input_box_open/item_reheater_memo"}},
        {"item_letter", "AVAILABLE", "B", {}},
        {"item_iron_plate2", "USED", "E", {}},
    };
    build(save);
    // Decoys: the same names elsewhere in the room stay.
    for (const char* decoy :
         {"A/item_bottle_obj", "A/item_goggles_obj", "C/item_screwdriver_obj", "WinA/w_a_table_open/item_cork"})
        copies[decoy] = place(decoy)->ref();
    relaunch();

    Names held = scene->held();
    std::sort(held.begin(), held.end());
    EXPECT_EQ(held, (Names{"item_blue_key", "item_bottle", "item_cork", "item_fish_bait", "item_letter",
                           "item_reheater_memo"}));
    for (const auto& item : save)
        for (const auto& copy : item.copies)
            EXPECT_EQ(gone(copy), item.stat == "USED" || item.stat == "AVAILABLE") << copy;
    for (const char* decoy :
         {"A/item_bottle_obj", "A/item_goggles_obj", "C/item_screwdriver_obj", "WinA/w_a_table_open/item_cork"})
        EXPECT_FALSE(gone(decoy)) << decoy;
    // A restore opens no close-up and changes no stat word.
    EXPECT_EQ(scene->upitem->currentObjectName, "");
    for (const auto& item : save) EXPECT_EQ(scene->stat(item.name), item.stat) << item.name;
}

TEST_F(RestoreTest, EachScriptWaitsUntilTheWindowsAndTheItemBoxAreReady) {
    build({{"item_blue_key", "AVAILABLE", "C", {"WinC/w_c_table/c_table_open/item_blue_key"}},
           {"item_matna_key", "AVAILABLE", "E", {"WinE/w_e_wine_cellar_open/item_matna_key"}}});
    ItemScene& s = *scene;
    // The close-up layer starts before the item box: the first check of each script fails.
    s.w.frames(1);
    EXPECT_EQ(s.w.countEntry(kWaiting), 2);
    EXPECT_TRUE(s.held().empty());
    EXPECT_FALSE(gone("WinC/w_c_table/c_table_open/item_blue_key"));

    s.w.frames(1);
    EXPECT_EQ(s.held(), (Names{"item_blue_key", "item_matna_key"}));
    s.w.clearLog();
    s.w.frames(3);
    EXPECT_FALSE(s.w.logged(kWaiting));
    EXPECT_TRUE(gone("WinC/w_c_table/c_table_open/item_blue_key"));
}

TEST_F(RestoreTest, AnEmptyStatWordRestoresNothing) {
    build({{"item_cork", "", "A", {"WinA/w_a_table/item_cork", "A/item_cork_obj"}}});
    relaunch();
    EXPECT_TRUE(scene->held().empty());
    EXPECT_FALSE(gone("WinA/w_a_table/item_cork"));
    EXPECT_FALSE(gone("A/item_cork_obj"));
    EXPECT_FALSE(scene->w.logged(kWaiting));
}

TEST_F(RestoreTest, TheStandardRestoreRegistersOnlyTheCopiesItFinds) {
    build({{"item_fish_bait", "NOT_AVAILABLE", "C", {"WinC/w_c_case/item_fish_bait"}},
           {"item_screwdriver", "NOT_AVAILABLE", "B", {"WinB/w_b_table/item_screwdriver", "B/item_screwdriver_obj"}},
           {"item_telescope", "NOT_AVAILABLE", "C", {"WinC/w_c_bag_open/item_telescope", "WinC/w_c_bag/telescope"}}});
    relaunch();
    // The windows of the copies registered in a script's removal list.
    auto listOf = [&](const std::string& name) {
        Names windows;
        auto* c = scene->closeUps()->findChild(name)->getComponentByClassName(name);
        auto value = engine::getProperty(*c, "Delobjctes");
        for (const auto& o : std::get<engine::ObjList>(value.value))
            windows.push_back(o ? o->parent()->name() : "none");
        return windows;
    };
    // The case has no open variant here and the bag's copy is misnamed: only what exists counts.
    EXPECT_EQ(listOf("item_fish_bait"), Names{"w_c_case"});
    EXPECT_EQ(listOf("item_telescope"), Names{"w_c_bag_open"});
    // The screwdriver registers its copies only for a taken or used screwdriver.
    EXPECT_EQ(listOf("item_screwdriver"), Names{});
}

// The sunglasses are used on the sunbather, but stay in the box until the toy aeroplane
// whose letters they revealed has been opened.
TEST_F(RestoreTest, SunglassesStayHeldUntilTheToyAeroplaneIsOpen) {
    struct Case {
        std::string own, caseLock, toys;
        bool held;
    };
    const Case cases[] = {
        {"NOT_AVAILABLE", "NOT_OPEN", "NOT_OPEN", false},  // still in their case
        {"AVAILABLE", "USED", "NOT_OPEN", true},           // taken out of the case
        {"USED", "USED", "NOT_OPEN", true},                // used, the toy still locked
        {"USED", "USED", "OPEN", false},                   // the toy is open: gone for good
        {"AVAILABLE", "USED", "OPEN", true},
    };
    for (const Case& c : cases) {
        copies.clear();
        build({{"item_sungrass", c.own, "C", {}}},
              {{"c_sun_grass_input_box", c.caseLock, "C", ""}, {"a_airplane_toys_input_box", c.toys, "A", ""}});
        relaunch();
        EXPECT_EQ(scene->slotOf("item_sungrass") != nullptr, c.held) << c.own << " " << c.caseLock << " " << c.toys;
        scene.reset();
    }
}

TEST_F(RestoreTest, UsedSunglassesInTheBoxGoOnceTheToyAeroplaneIsOpen) {
    build({{"item_sungrass", "USED", "C", {}}},
          {{"c_sun_grass_input_box", "USED", "C", ""}, {"a_airplane_toys_input_box", "OPEN", "A", ""}});
    ItemScene& s = *scene;
    s.start("A");
    // Someone put the sunglasses into the box before the restore ran.
    s.items->ItemGet("item_sungrass", {}, false);
    ASSERT_NE(s.slotOf("item_sungrass"), nullptr);
    s.w.frames(2);
    EXPECT_EQ(s.slotOf("item_sungrass"), nullptr);
    EXPECT_EQ(s.items->ItemBoxs[0]->childCount(), 0);
}

}  // namespace
