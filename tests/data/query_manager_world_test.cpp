/*
 * Runs QueryManager as a component in an engine world, where it opens its own database under the
 * data folder given by the services. The tests cover how long the connection lives, a connection
 * supplied from outside, calls by method name, and a world without a data folder. The last test
 * checks that the writes made during one tap or one update are committed together or rolled back
 * together. In each test with a temporary folder, the folder is declared before the world and so
 * outlives it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "data/query_manager.h"
#include "data_test_support.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/sqlite_database.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

using data_test::TempDir;

// Points the world at a "save" subfolder that is not created here, so the tests can tell the
// manager's own database from one opened elsewhere in the same temporary folder.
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
    // No frame has run yet: the connection must exist as soon as addComponent returns.
    ASSERT_TRUE(q->dbManager);
    EXPECT_TRUE(q->dbManager->IsOpen());
    EXPECT_EQ(q->dbManager->Path(), dir.path() / "save" / kDatabaseFileName);

    q->dbManager->CreateTable<ObjectDataSource>();
    q->dbManager->Execute("INSERT INTO ObjectDataSource (name, stat) VALUES (?, ?)", "a_door", "NOT_OPEN");
    EXPECT_EQ(q->GetObjectData("a_door"), "NOT_OPEN");

    // A weak pointer watches the connection without keeping it alive, so it expires only when the
    // last owner, here the manager, has let go.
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
    // On an inactive object Awake is held back, which leaves time to set dbManager. Activating the
    // object then has to find the connection and keep it; the missing file in "save" shows that no
    // second database was opened.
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
    // The result is a variant, and std::get throws if the method returned another type, so this
    // checks the type as well as the value.
    EXPECT_EQ(std::get<std::string>(read.value), "OPEN");
    auto hint = engine::callMethod(*q, "GetProgressHint", {3});
    ASSERT_TRUE(hint.ok) << hint.error;
    // There is no step with hint number 3, so the lock reads 9.
    EXPECT_EQ(std::get<int>(hint.value), 9);
}

TEST(QueryManagerInWorld, WithoutADataFolderNothingIsWrittenAnywhere) {
    data_test::LogCapture log;
    engine::World w(engine::Services{});
    auto* q = w.createObject("DB")->addComponent<QueryManager>();
    // The manager still gets a database object, but a closed one, so callers need no null check in
    // this case.
    ASSERT_TRUE(q->dbManager);
    EXPECT_FALSE(q->dbManager->IsOpen());
    q->UpdObjectData("a_door", "OPEN");
    EXPECT_EQ(q->GetObjectData("a_door"), "");
    // The bare file name is relative, so this looks in the working directory, where a database
    // opened without a folder would land.
    EXPECT_FALSE(std::filesystem::exists(kDatabaseFileName));
    EXPECT_TRUE(log.contains("SqliteDatabase/Open"));
}

// Runs a piece of the room's logic in its Update, once.
struct OnceInUpdate : engine::Component {
    std::function<void()> work;
    void Update() override {
        // std::exchange empties work before running it, so a later Update finds nothing to do.
        if (auto w = std::exchange(work, nullptr)) w();
    }
};

// A step that uses up two items and hands out a third, the way the combinations (in a tap) and
// the code locks (in an update, a second after the last tap) do: one write at a time, each its
// own transaction when called alone.
TEST(QueryManagerInWorld, WhatOneStepWritesIsKeptTogetherOrNotAtAll) {
    // The field used is the stat expected for both consumed items at the end, and handedOut the
    // stat expected for the third. When the last write fails, both are the values from before the
    // step.
    struct Case {
        const char* what;
        bool fromATap;
        bool lastWriteFails;
        const char* used;
        const char* handedOut;
    };
    for (const Case& c : {Case{"a tap, every write succeeds", true, false, "USED", "AVAILABLE"},
                          Case{"a tap, the last write fails", true, true, "AVAILABLE", "NOT_AVAILABLE"},
                          Case{"an update, every write succeeds", false, false, "USED", "AVAILABLE"},
                          Case{"an update, the last write fails", false, true, "AVAILABLE", "NOT_AVAILABLE"}}) {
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
        // The trigger refuses only the third write. The first two have already succeeded by then,
        // so seeing their old values afterwards proves a rollback of the whole step.
        if (c.lastWriteFails)
            q->dbManager->Execute(
                "CREATE TRIGGER full_disk BEFORE UPDATE ON ObjectDataSource WHEN NEW.name = 'item_plate2' "
                "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

        // A second connection sees committed data only. Reading through the manager's own
        // connection would also show its uncommitted writes and hide the difference. A missing row
        // gives an empty string, which matches none of the expected stats.
        auto other = OpenGameDatabase(dir.path() / "save");
        auto seenElsewhere = [&](const std::string& name) {
            auto rows = other->Query<ObjectDataSource>("SELECT stat FROM ObjectDataSource WHERE name = ?", name);
            return rows.empty() ? std::string() : rows.front().stat;
        };
        std::string plateDuringTheStep;
        // The look from outside comes after two writes and before the third, when a commit per
        // write would already show item_plate as USED.
        auto combine = [&] {
            q->UpdObjectData("item_plate", "USED");
            q->UpdObjectData("item_letter", "USED");
            plateDuringTheStep = seenElsewhere("item_plate");
            q->UpdObjectData("item_plate2", "AVAILABLE");
        };
        auto* plate = w.createObject("plate");
        if (c.fromATap) {
            // The size and the Image give the pointer at {0, 0} something to hit.
            plate->rect().sizeDelta = {100, 100};
            plate->addComponent<engine::Image>();
            plate->addComponent<engine::Button>()->addListener(combine);
            w.pointerDown({0, 0});
            // No frame follows, so the writes must be committed or rolled back by the time
            // pointerUp returns.
            w.pointerUp({0, 0});
        } else {
            // One frame calls Update once and must also settle the transaction before it returns.
            plate->addComponent<OnceInUpdate>()->work = combine;
            w.frame(1.0 / 60, 1.0 / 60);
        }

        // Expected in all four cases, since nothing may be committed while the step is still
        // running.
        EXPECT_EQ(plateDuringTheStep, "AVAILABLE") << "a kill during the step would keep half of it";
        EXPECT_EQ(seenElsewhere("item_plate"), c.used);
        EXPECT_EQ(seenElsewhere("item_letter"), c.used);
        EXPECT_EQ(seenElsewhere("item_plate2"), c.handedOut);
        // The refused write has to leave its message in the log, and a successful step must not.
        EXPECT_EQ(log.contains("disk full"), c.lastWriteFails);
    }
}

}  // namespace
