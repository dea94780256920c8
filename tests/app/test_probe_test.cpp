// What the browser page's test API reads: where a tap on a name lands on the screen, and the
// save as it is stored.
#include "app/test_probe.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/records.h"
#include "platform/sqlite_database.h"
#include "platform/temp_folder.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace {

using engine::Rect;

// Makes an object with an image, placed by its centre: pos is an offset from the parent and size
// its full width and height.
engine::GameObject* panel(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                          engine::Vec2 size) {
    auto* o = w.createObject(name, parent);
    o->rect().sizeDelta = size;
    o->setLocalPosition({pos.x, pos.y, 0});
    o->addComponent<engine::Image>();
    return o;
}

TEST(TestProbe, TheRectIsWhereATapLandsCountedFromTheScreensTopLeft) {
    testing_support::TestWorld w;
    w->createObject("EventSystem")->addComponent<engine::EventSystem>();
    auto* ui = w->createObject("UI");
    // Filling the screen puts the local origin at the screen's centre, so the expected figures
    // follow from a screen of 640 by 1136: StartBtn's left edge is 320 + 100 - 100 = 320 and its
    // top 568 - 200 - 150 = 218.
    ui->stretchToFill();
    // Centre (100, 200) in the world, y upwards: 320..520 across, 218..518 down from the top.
    panel(*w, "StartBtn", ui, {100, 200}, {200, 300});
    auto* hidden = panel(*w, "hidden", ui, {0, 0}, {10, 10});
    hidden->setActive(false);
    // Two of one name: the covered one is not what a tap reaches.
    auto* under = panel(*w, "twin", ui, {-200, -300}, {40, 40});
    // Made after the first twin, at the same centre and 10 units wider on each side, so it hides
    // that twin completely.
    panel(*w, "cover", ui, {-200, -300}, {60, 60});
    // The twin a tap can reach: left 320 + 200 - 20 = 500, top 568 + 300 - 20 = 848.
    panel(*w, "twin", ui, {200, -300}, {40, 40});
    panel(*w, "offscreen", ui, {900, 0}, {40, 40});

    struct Case {
        std::string name;
        std::optional<Rect> rect;
    };
    const std::vector<Case> cases = {
        {"StartBtn", Rect{320, 218, 200, 300}},
        {"UI/StartBtn", Rect{320, 218, 200, 300}},
        {"twin", Rect{500, 848, 40, 40}},
        {"offscreen", Rect{1200, 548, 40, 40}},  // shown where it is, for a test to see it is off
        {"hidden", std::nullopt},
        {"nothing", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(screenRectOf(*w, c.name), c.rect) << c.name;

    EXPECT_EQ(tapTarget(*w, "offscreen"), nullptr) << "a tap reaches nothing off the screen";
    EXPECT_NE(tapTarget(*w, "twin"), under);
    // Only the cover changes, so the different answer below comes from it alone.
    w->findRoot("UI")->findChild("cover")->setActive(false);
    EXPECT_EQ(tapTarget(*w, "twin"), under) << "uncovered, the first of the name is reached";
}

TEST(TestProbe, TheSaveIsReadAsStoredWithTheItemsTakenInRowOrder) {
    test_support::TempFolder folder;
    // Reads afresh on each call, so every check sees the save as it is at that moment; text that
    // is not JSON throws and fails the test.
    const auto read = [&] { return nlohmann::json::parse(savedGameJson(folder.path(), "TitleScene")); };

    nlohmann::json none = read();
    EXPECT_EQ(none["items"], nlohmann::json::array());
    EXPECT_EQ(none["stats"], nlohmann::json::object());
    EXPECT_EQ(none["scene"], "TitleScene");
    EXPECT_FALSE(std::filesystem::exists(folder / kDatabaseFileName)) << "reading makes no save";

    {
        // The block ends the connection's life before the last read, while the read inside it
        // happens with the connection still open.
        SqliteDatabase db(folder / kDatabaseFileName);
        EXPECT_EQ(read()["stats"], nlohmann::json::object()) << "a file without the game's tables";
        db.CreateTable<ObjectDataSource>();
        // Only item_cork and item_cloth count as taken: item_bottle is USED, item_key is
        // NOT_AVAILABLE, and a_chair is AVAILABLE but no item. Cork stands before cloth, so
        // sorting by name would give a different order.
        const std::vector<std::vector<std::string>> rows = {
            {"item_cork", "AVAILABLE", "Get"},  {"a_table", "OPEN", "Win"},      {"item_bottle", "USED", "Get"},
            {"item_cloth", "AVAILABLE", "Get"}, {"a_chair", "AVAILABLE", "Win"}, {"item_key", "NOT_AVAILABLE", "Get"},
        };
        for (const auto& r : rows)
            db.Execute("INSERT INTO ObjectDataSource (name, stat, action_data) VALUES (?, ?, ?)", r[0], r[1], r[2]);
    }
    nlohmann::json save = read();
    // Two plain strings in braces make a JSON array, not an object with a key and a value.
    EXPECT_EQ(save["items"], (nlohmann::json{"item_cork", "item_cloth"}));
    EXPECT_EQ(save["stats"]["item_bottle"], "USED");
    EXPECT_EQ(save["stats"]["a_table"], "OPEN");
    // The stats hold all six rows, whether or not they are items.
    EXPECT_EQ(save["stats"].size(), 6u);
}

}  // namespace
