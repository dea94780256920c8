// The shipped content passes the content checker, and the checker catches what it must.
#include <gtest/gtest.h>

#include <fstream>

#include "app/content_check.h"
#include "support/test_world.h"

namespace {

std::filesystem::path sourceDir() { return VILLA_SOURCE_DIR; }
std::filesystem::path assetsDir() { return VILLA_ASSETS_DIR; }

TEST(ContentCheck, TheShippedContentIsWhole) {
    auto report = checkContent({sourceDir() / "content" / "master", assetsDir()});
    std::string all;
    // The problems are joined so that a failure prints the whole list at once.
    for (auto& p : report.problems) all += p + "\n";
    EXPECT_TRUE(report.ok()) << all;
    EXPECT_LE(report.maxItemsHeld, 12);
}

// One scratch folder holds all the faults together, and each is looked for by a piece of its
// message, so the order of the problems does not matter.
TEST(ContentCheck, CatchesBrokenMasterData) {
    testing_support::TestWorld scratch;  // a temporary folder
    auto dir = scratch.folder / "master";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // checker reads it. The second row repeats item_a and adds an unknown section and action.
    std::ofstream(dir / "OBJECTDATA.csv") << "name_jp,name,stat,section_data,action_data,trigger_data\n"
                                             "x,item_a,NOT_AVAILABLE,A,Get,\n"
                                             "x,item_a,NOT_AVAILABLE,Z,Jump,\n";
    std::string progress = "object_name,clear_stat,is_hint,isclear,hint_no\n";
    // Thirteen items absent from the object table, plus item_a below, make the 14 held at once.
    for (int i = 0; i < 13; ++i) progress += "item_" + std::to_string(i) + ",AVAILABLE,9,9,1\n";
    progress += "item_a,AVAILABLE,9,9,7\n";
    std::ofstream(dir / "PROGRESS.csv") << progress;
    std::ofstream(dir / "HINT.csv") << "0,\"done\"\n1,\"look around\"\n";
    // The assets folder is never created, which should bring up the myresources problem.
    auto report = checkContent({dir, scratch.folder / "no-assets"});
    std::string all;
    for (auto& p : report.problems) all += p + "\n";
    for (const char* expected : {"item_a twice", "section \"Z\" is no area", "unknown action \"Jump\"", "no row item_0",
                                 "hint 7 has no text", "holds 14 items at once", "myresources"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
}

}  // namespace
