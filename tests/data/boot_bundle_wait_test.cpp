// The boot's wait for the bundle "myresources": one handed to the engine late is taken at the
// next check (0.1 s apart) and the first launch then seeds the save and enters the title.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/main_controller.h"
#include "platform/resource_bundle.h"
#include "support/test_world.h"

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string contentScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "scenes" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(BootBundleWait, ABundleThatArrivesLateIsTakenAtTheNextCheck) {
    testing_support::TestWorld w;
    w.scenes->files["BootScene"] = contentScene("BootScene");
    w.scenes->files["TitleScene"] = R"({"objects":[]})";
    // Opened before the boot but handed over later, so a bundle that cannot be opened fails here
    // and is not mistaken for a late one.
    auto bundle = engine::ResourceBundle::open(std::filesystem::path(VILLA_ASSETS_DIR) / "myresources");
    ASSERT_TRUE(bundle) << bundle.error().message();

    w->loadScene("BootScene");
    // Stops halfway between the checks at 0.3 s and 0.4 s, which leaves room for rounding on
    // either side of the four waits counted below.
    w.seconds(0.35);
    EXPECT_EQ(w->activeSceneName(), "BootScene") << "nothing to seed from yet";
    EXPECT_FALSE(MainController::assetBundleComplete(*w));
    EXPECT_EQ(w.countEntry("AssetBundle読み込みまだです"), 4) << "at 0, 0.1, 0.2 and 0.3 s";

    w->services().resources = std::make_shared<const engine::ResourceBundle>(*bundle);
    // 0.35 + 0.04 = 0.39 s, just short of the check at 0.4 s; the next step reaches 0.42 s, just
    // past it.
    w.seconds(0.04);
    EXPECT_FALSE(w.logged("AssetBundle読み込完了")) << "not before the next check";
    w.seconds(0.03);
    EXPECT_TRUE(MainController::assetBundleComplete(*w)) << "taken at the check at 0.4 s";
    EXPECT_TRUE(w.logged("アセットバンドル読み込んだ"));
    EXPECT_TRUE(w.logged("AssetBundle読み込完了"));
    EXPECT_EQ(w.countEntry("AssetBundle読み込みまだです"), 4) << "and no more waiting";
    w.seconds(0.2);
    EXPECT_EQ(w->activeSceneName(), "TitleScene");
    EXPECT_EQ(w->services().prefs->getString("CREATETABLE", "NO"), "YES");
    EXPECT_TRUE(w.logged("isProgressdatasource インサート終了"));
}

}  // namespace
