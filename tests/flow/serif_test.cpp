// Dialogue sections: range lookup, carried colour and size, commands and markers.
#include "flow/serif.h"

#include <gtest/gtest.h>

#include "data/main_controller.h"
#include "platform/resource_bundle.h"
#include "platform/resource_bundle_writer.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Ten cells a row: label/command, five unused, text, colour, unused, size.
std::string row(const std::string& label, const std::string& text = "", const std::string& color = "",
                const std::string& size = "") {
    // Counting from 0, the text lands in cell 6, the colour in 7 and the size in 9. Nothing is
    // quoted, so a comma inside an argument would shift the cells after it.
    return label + ",,,,,," + text + "," + color + ",," + size + "\n";
}

// The tests call useSheet first, which sets serif, then Make, and read the queue through lines()
// and rows(). The completed counter shows how often Make told its listeners.
struct SerifTest : ::testing::Test {
    TestWorld w;
    Serif* serif = nullptr;
    int completed = 0;

    void useSheet(const std::string& csv) {
        engine::ResourceBundleWriter writer;
        std::string error;
        ASSERT_TRUE(writer.add("CSV/Game", engine::AssetKind::Text, csv, &error)) << error;
        ASSERT_TRUE(writer.write(w.folder / "myresources", &error)) << error;
        auto bundle = engine::ResourceBundle::open(w.folder / "myresources");
        ASSERT_TRUE(bundle) << bundle.error().message();
        // The bundle is swapped in before the scene is loaded and loadResource runs, so both work
        // with this test's sheet.
        w->services().resources = std::make_shared<const engine::ResourceBundle>(std::move(*bundle));
        w.load("Game", R"({"objects":[{"name":"Talk","components":[{"type":"Serif"}]}]})");
        MainController::loadResource(*w);
        serif = w->findRoot("Talk")->getComponent<Serif>();
        serif->MakeCompleteHandler.add("test", [this] { ++completed; });
    }
    std::vector<std::string> lines() const { return {serif->dialogueLines.begin(), serif->dialogueLines.end()}; }
    std::vector<int> rows() const { return {serif->nowposLines.begin(), serif->nowposLines.end()}; }
};

TEST_F(SerifTest, SectionEndingInStageClear) {
    // Row 0 is the header and S1 is row 1. The stage-clear row closes the section: it is queued as
    // its bare label, its text is dropped, and S2 behind it stays out.
    useSheet(row("label", "text", "colour", "size") + row("S1", "こんにちは", "red", "24") + row("wait1") +
             row("", "二行目") + row("", "三行目", "#00ff00") + row("ステージクリア", "ignored") + row("S2", "x") +
             row("終了"));
    serif->Make("S1");
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "<size=24><color=red>こんにちは</color></size>",
                           "wait1",
                           "<size=24><color=red>二行目</color></size>",
                           "<size=24><color=#00ff00>三行目</color></size>",
                           "ステージクリア",
                       }));
    EXPECT_EQ(rows(), (std::vector<int>{1, 2, 3, 4, 5}));
    // One past the closing row, which is row 5.
    EXPECT_EQ(serif->endrowPos, 6);
    EXPECT_EQ(completed, 1);
}

TEST_F(SerifTest, ColourAndSizeCarryIntoTheNextSection) {
    // S2 sets neither colour nor size and takes blue and 30 from S1. The second Make also replaces
    // the queue, as nothing of S1 is left in it.
    useSheet(row("S1", "a", "blue", "30") + row("終了") + row("S2", "b") + row("バッドエンド", "end"));
    serif->Make("S1");
    serif->Make("S2");
    EXPECT_EQ(lines(), (std::vector<std::string>{"<size=30><color=blue>b</color></size>",
                                                 "<size=30><color=blue>end</color></size>"}))
        << "the end-marker row is an entry of its own";
    EXPECT_EQ(rows(), (std::vector<int>{2, 3}));
}

TEST_F(SerifTest, AnUnsetColourOrSizeIsEmpty) {
    useSheet(row("S1", "plain") + row("終了"));
    serif->Make("S1");
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was
    // queued. Only the first entry is compared, because the end-marker row adds one too.
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().front(), "<size=><color=>plain</color></size>");
}

TEST_F(SerifTest, ALabelNotFoundGivesAnEmptyQueue) {
    useSheet(row("S1", "a") + row("終了"));
    serif->Make("XX");
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(w.logged("CSVにXXが見つかりません"));
    EXPECT_EQ(completed, 1) << "listeners hear of the empty queue too";
}

TEST_F(SerifTest, NoEndMarkerGivesNoEntries) {
    // The only end marker stands before S2 and does not close it. The search runs to the end of
    // the sheet, past a row of two cells, and endrowPos stays 0.
    useSheet(row("S1", "a") + row("終了") + row("S2", "b") + row("", "c") + "short,row\n");
    serif->Make("S2");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(serif->endrowPos, 0);
    EXPECT_FALSE(w.logged("見つかりません")) << "the label was found";
}

TEST_F(SerifTest, ShortRowsReadAsEmptyCells) {
    // The wait2 row has a single cell, yet the command is still queued bare. The end row has no
    // text and gives an empty entry in the carried red and 20.
    useSheet(row("S1", "a", "red", "20") + "wait2\n" + row("終了"));
    serif->Make("S1");
    EXPECT_EQ(lines(), (std::vector<std::string>{"<size=20><color=red>a</color></size>", "wait2",
                                                 "<size=20><color=red></color></size>"}));
    EXPECT_TRUE(w.logged("セルが足りません"));
}

// This runs without the fixture: no bundle is written and loadResource is not called, so Make
// itself meets the missing sheet.
TEST(SerifSheetTest, AMissingSheetIsLoggedAndGivesNothing) {
    TestWorld w;
    w.load("Game", R"({"objects":[{"name":"Talk","components":[{"type":"Serif"}]}]})");
    auto* serif = w->findRoot("Talk")->getComponent<Serif>();
    serif->Make("S1");
    EXPECT_TRUE(serif->dialogueLines.empty());
    EXPECT_TRUE(w.logged("CSV/Game"));
}

}  // namespace
