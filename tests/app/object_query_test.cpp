#include "app/object_query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <set>

#include "platform/scene_loader.h"
#include "platform/sqlite_database.h"
#include "platform/temp_folder.h"
#include "support/test_world.h"

namespace {

// UI/Itembox/box0/item_bottle, a code lock with an input nested one level deeper, a root
// whose name only ends like the code lock's, and a root whose own name holds a "/".
class FindObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& w = *world;
        auto* ui = w.createObject("UI");
        auto* box = w.createObject("Itembox", ui);
        w.createObject("item_bottle", w.createObject("box0", box));
        w.createObject("input1", ui);
        auto* lock = w.createObject("w_b_desk_input_box");
        w.createObject("input1", lock);
        frame = w.createObject("frame", lock);
        w.createObject("input1", frame);
        w.createObject("input1", w.createObject("x_w_b_desk_input_box"));
        w.createObject("leaf", w.createObject("odd/name"));
    }

    std::vector<std::string> pathsOf(const std::string& name) {
        std::vector<std::string> out;
        for (auto* o : findObjects(*world, name)) out.push_back(o->path());
        return out;
    }

    testing_support::TestWorld world;
    engine::GameObject* frame = nullptr;
    std::shared_ptr<engine::GameObject> keepDetached;
};

TEST_F(FindObjectsTest, NamesAndPathSuffixesFindTheirObjectsInSceneOrder) {
    using Paths = std::vector<std::string>;
    struct Case {
        std::string name;
        Paths found;
    };
    const std::vector<Case> cases = {
        {"input1",
         {"UI/input1", "w_b_desk_input_box/input1", "w_b_desk_input_box/frame/input1", "x_w_b_desk_input_box/input1"}},
        // A suffix starts at a "/": the look-alike root and the deeper input are not it.
        {"w_b_desk_input_box/input1", {"w_b_desk_input_box/input1"}},
        {"frame/input1", {"w_b_desk_input_box/frame/input1"}},
        {"box0/item_bottle", {"UI/Itembox/box0/item_bottle"}},
        {"UI/Itembox/box0/item_bottle", {"UI/Itembox/box0/item_bottle"}},
        {"Itembox/box0", {"UI/Itembox/box0"}},
        {"ox0/item_bottle", {}},
        {"/Itembox/box0", {}},
        {"Game/UI/Itembox", {}},
        {"item_bottle/", {}},
        // Names holding a "/" match as their written path shows them.
        {"name/leaf", {"odd/name/leaf"}},
        {"odd/name", {"odd/name"}},
        {"d/name/leaf", {}},
        {"leaf", {"odd/name/leaf"}},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(pathsOf(c.name), c.found) << c.name;
}

TEST_F(FindObjectsTest, SuffixMatchAgreesWithTheWrittenPathForEverySuffix) {
    // Every tail of every path, cut at any character, against every object.
    std::vector<engine::GameObject*> all;
    world->forEachObject([&](engine::GameObject& o) { all.push_back(&o); });
    std::set<std::string> suffixes;
    for (auto* o : all) {
        std::string p = o->path();
        for (size_t i = 0; i <= p.size(); ++i) suffixes.insert(p.substr(i));
    }
    for (auto* o : all) {
        std::string p = o->path();
        for (const std::string& s : suffixes) {
            bool written = p == s || (p.size() > s.size() && p.compare(p.size() - s.size(), s.size(), s) == 0 &&
                                      p[p.size() - s.size() - 1] == '/');
            EXPECT_EQ(pathEndsWith(*o, s), written) << p << " ends with \"" << s << "\"";
        }
    }
}

TEST_F(FindObjectsTest, DestroyedObjectsAndTheirChildrenAreNotFound) {
    world->destroy(frame);
    EXPECT_EQ(pathsOf("frame/input1"), std::vector<std::string>{});
    EXPECT_EQ(pathsOf("input1"),
              (std::vector<std::string>{"UI/input1", "w_b_desk_input_box/input1", "x_w_b_desk_input_box/input1"}));
}

// The look-ups by name follow every way an object enters, leaves or changes in the scene:
// after each step they find what a walk of the whole scene finds, in the same order.
TEST_F(FindObjectsTest, LookUpsFollowTheSceneAsItChanges) {
    auto& w = *world;
    world.scenes->files["Holder"] = R"({"objects":[{"name":"holder","children":[{"name":"input1"},
        {"name":"inner","children":[{"name":"input1"}]}]}]})";
    engine::GameObject* detached = nullptr;
    struct Step {
        std::string what;
        std::function<void()> run;
    };
    const std::vector<Step> steps = {
        {"renamed", [&] { frame->setName("case"); }},
        {"another renamed", [&] { w.findPath("UI/input1")->setName("input2"); }},
        {"a template", [&] { w.instantiateTemplate("Holder"); }},
        {"moved under another object", [&] { w.findRoot("holder")->setParent(w.findPath("UI/Itembox")); }},
        {"moved to the roots", [&] { w.findPath("UI/Itembox/holder/inner")->setParent(nullptr); }},
        {"a child of a new object", [&] { w.createObject("input1", w.findRoot("inner")); }},
        {"out of the scene, into an object that is not in it",
         [&] {
             auto built = engine::SceneLoader(w).build("Holder", world.scenes->files["Holder"]);
             ASSERT_TRUE(built.ok);
             detached = built.roots.front().get();
             keepDetached = built.roots.front();
             w.findRoot("inner")->setParent(detached);
         }},
        {"renamed while out of the scene", [&] { detached->find("inner")->setName("input1"); }},
        {"back into the scene", [&] { detached->setParent(w.findPath("UI")); }},
        {"destroyed, before and after its frame", [&] { w.destroy(w.findPath("UI/holder/inner")); }},
        {"the frame after", [&] { world.frames(1); }},
        {"a scene load", [&] { world.load("Holder", world.scenes->files["Holder"]); }},
    };
    const std::vector<std::string> names = {
        "input1",     "input2",       "case",          "inner",
        "holder",     "inner/input1", "holder/input1", "Itembox/holder/inner/input1",
        "case/input1"};
    for (const Step& step : steps) {
        step.run();
        for (const std::string& name : names) {
            std::vector<std::string> walked;
            w.forEachObject([&](engine::GameObject& o) {
                if (name.find('/') == std::string::npos ? o.name() == name : pathEndsWith(o, name))
                    walked.push_back(o.path());
            });
            EXPECT_EQ(pathsOf(name), walked) << name << " after: " << step.what;
        }
    }
    EXPECT_EQ(pathsOf("input1").size(), 2u) << "the loaded scene's own objects are found";
}

// The game's side of the save: a writer connection in WAL mode, as the game keeps it.
class StatReaderTest : public ::testing::Test {
protected:
    ~StatReaderTest() override { sqlite3_close(writer_); }

    void openWriter() {
        ASSERT_EQ(sqlite3_open((folder_ / kDatabaseFileName).string().c_str(), &writer_), SQLITE_OK);
        exec("PRAGMA journal_mode=WAL");
    }
    void exec(const std::string& sql) {
        char* message = nullptr;
        ASSERT_EQ(sqlite3_exec(writer_, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << sql << ": " << (message ? message : "");
    }
    void seed(const std::string& deskStat) {
        exec(
            "BEGIN; DROP TABLE IF EXISTS ObjectDataSource; CREATE TABLE ObjectDataSource (name TEXT, stat TEXT);"
            "INSERT INTO ObjectDataSource VALUES ('b_desk', '" +
            deskStat + "'), ('w_c_seat', NULL); COMMIT;");
    }

    test_support::TempFolder folder_;
    sqlite3* writer_ = nullptr;
};

TEST_F(StatReaderTest, ReadsWhatTheGameCommittedSinceTheLastRead) {
    StatReader reader(folder_.path());
    // No save yet, then a save without the table: nothing to read, and no file is made.
    EXPECT_EQ(reader.read("b_desk"), "");
    EXPECT_FALSE(std::filesystem::exists(folder_ / kDatabaseFileName));
    openWriter();
    exec("CREATE TABLE Other (x)");
    EXPECT_EQ(reader.read("b_desk"), "");

    seed("Win");
    EXPECT_EQ(reader.read("b_desk"), "Win");
    EXPECT_EQ(reader.read("w_c_seat"), "");
    EXPECT_EQ(reader.read("nobody"), "");

    exec("UPDATE ObjectDataSource SET stat = 'Open' WHERE name = 'b_desk'");
    EXPECT_EQ(reader.read("b_desk"), "Open");
    // A restart seeds again: the table is dropped and built anew under the open reader.
    seed("Lock");
    EXPECT_EQ(reader.read("b_desk"), "Lock");
    // A name is a value, never part of the statement.
    EXPECT_EQ(reader.read("b_desk' OR '1'='1"), "");
}

TEST_F(StatReaderTest, HoldsNoSnapshotBetweenReads) {
    openWriter();
    seed("Win");
    StatReader reader(folder_.path());
    EXPECT_EQ(reader.read("b_desk"), "Win");
    // A reader left inside its read transaction would keep the game from emptying the log.
    int logged = -1, copied = -1;
    EXPECT_EQ(sqlite3_wal_checkpoint_v2(writer_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &copied), SQLITE_OK)
        << sqlite3_errmsg(writer_);
    EXPECT_EQ(logged, 0);
}

}  // namespace
