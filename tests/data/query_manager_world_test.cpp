#include <gtest/gtest.h>

#include "data/query_manager.h"
#include "data/sqlite_database.h"
#include "data_test_support.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

using data_test::TempDir;

engine::Services servicesFor(const TempDir& dir) {
    engine::Services s;
    s.dataDir = dir.path() / "save";
    return s;
}

TEST(QueryManagerInWorld, OpensTheSaveInTheDataFolderAndReleasesItOnDestroy) {
    TempDir dir;
    engine::World w(servicesFor(dir));
    auto* o = w.createObject("DB");
    auto* q = o->addComponent<QueryManager>();
    ASSERT_TRUE(q->dbManager);
    EXPECT_TRUE(q->dbManager->IsOpen());
    EXPECT_EQ(q->dbManager->Path(), dir.path() / "save" / kDatabaseFileName);

    q->dbManager->CreateTable<ObjectDataSource>();
    q->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, ?)", "a_door", "NOT_OPEN");
    EXPECT_EQ(q->GetObjectData("a_door"), "NOT_OPEN");

    std::weak_ptr<SqliteDatabase> connection = q->dbManager;
    w.destroy(o);
    w.frame(1.0 / 60, 1.0 / 60);
    EXPECT_TRUE(connection.expired());
}

TEST(QueryManagerInWorld, KeepsAConnectionHandedOverBeforeAwake) {
    TempDir dir;
    engine::World w(servicesFor(dir));
    auto given = OpenGameDatabase(dir.path() / "elsewhere");
    auto* o = w.createObject("DB");
    o->setActive(false);
    auto* q = o->addComponent<QueryManager>();
    q->dbManager = given;
    o->setActive(true);
    EXPECT_EQ(q->dbManager, given);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "save" / kDatabaseFileName));
}

TEST(QueryManagerInWorld, OperationsCanBeCalledByName) {
    TempDir dir;
    engine::World w(servicesFor(dir));
    auto* q = w.createObject("DB")->addComponent<QueryManager>();
    q->dbManager->CreateTable<ObjectDataSource>();
    q->dbManager->CreateTable<ProgressDataSource>();
    q->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, ?)", "a_door", "NOT_OPEN");

    auto written = engine::callMethod(*q, "UpdObjectData", {std::string("a_door"), std::string("OPEN")});
    EXPECT_TRUE(written.ok) << written.error;
    auto read = engine::callMethod(*q, "GetObjectData", {std::string("a_door")});
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(std::get<std::string>(read.value), "OPEN");
    auto hint = engine::callMethod(*q, "GetProgressHint", {3});
    ASSERT_TRUE(hint.ok) << hint.error;
    EXPECT_EQ(std::get<int>(hint.value), 9);
}

TEST(QueryManagerInWorld, WithoutADataFolderNothingIsWrittenAnywhere) {
    data_test::LogCapture log;
    engine::World w(engine::Services{});
    auto* q = w.createObject("DB")->addComponent<QueryManager>();
    ASSERT_TRUE(q->dbManager);
    EXPECT_FALSE(q->dbManager->IsOpen());
    q->UpdObjectData("a_door", "OPEN");
    EXPECT_EQ(q->GetObjectData("a_door"), "");
    EXPECT_FALSE(std::filesystem::exists(kDatabaseFileName));
    EXPECT_TRUE(log.contains("SqliteDatabase/Open"));
}

// A tap that uses up two items and hands out a third, the way the item combinations do: one
// write at a time, each its own transaction when called alone.
TEST(QueryManagerInWorld, WhatOneTapWritesIsKeptTogetherOrNotAtAll) {
    struct Case {
        const char* what;
        bool lastWriteFails;
        const char* plate;
        const char* plate2;
    };
    for (const Case& c : {Case{"every write succeeds", false, "USED", "AVAILABLE"},
                          Case{"the last write fails", true, "AVAILABLE", "NOT_AVAILABLE"}}) {
        SCOPED_TRACE(c.what);
        data_test::LogCapture log;
        TempDir dir;
        engine::World w(servicesFor(dir));
        w.createObject("EventSystem")->addComponent<engine::EventSystem>();
        auto* q = w.createObject("DB")->addComponent<QueryManager>();
        q->dbManager->CreateTable<ObjectDataSource>();
        q->dbManager->CreateTable<ProgressDataSource>();
        for (const char* item : {"item_plate", "item_letter"})
            q->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, 'AVAILABLE')", item);
        q->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES ('item_plate2', 'NOT_AVAILABLE')");
        if (c.lastWriteFails)
            q->dbManager->Execute(
                "CREATE TRIGGER full_disk BEFORE UPDATE ON ObjectDataSource WHEN NEW.name = 'item_plate2' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

        auto other = OpenGameDatabase(dir.path() / "save");
        auto seenElsewhere = [&](const std::string& name) {
            auto rows = other->Query<ObjectDataSource>("SELECT stat FROM ObjectDataSource WHERE name = ?", name);
            return rows.empty() ? std::string() : rows.front().stat;
        };
        auto* plate = w.createObject("plate");
        plate->rect().sizeDelta = {100, 100};
        plate->addComponent<engine::Image>();
        std::string plateDuringTheTap;
        plate->addComponent<engine::Button>()->addListener([&] {
            q->UpdObjectData("item_plate", "USED");
            q->UpdObjectData("item_letter", "USED");
            plateDuringTheTap = seenElsewhere("item_plate");
            q->UpdObjectData("item_plate2", "AVAILABLE");
        });
        w.pointerDown({0, 0});
        w.pointerUp({0, 0});

        EXPECT_EQ(plateDuringTheTap, "AVAILABLE") << "a kill during the tap would keep half of it";
        EXPECT_EQ(seenElsewhere("item_plate"), c.plate);
        EXPECT_EQ(seenElsewhere("item_letter"), c.plate);
        EXPECT_EQ(seenElsewhere("item_plate2"), c.plate2);
        EXPECT_EQ(log.contains("disk full"), c.lastWriteFails);
    }
}

}  // namespace
