// The in-game menu on the shipped menu panel: the interstitial counting over openings and
// closed-menu seconds, the sound switch, the tutorial button, the way back to the title, and
// the restart, which must leave a save the boot rebuilds whatever instant the app dies at.
#include "flow/menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/ad_test_world.h"
#include "ads/video_ads.h"
#include "data/main_controller.h"
#include "data/query_manager.h"
#include "data/records.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/resource_bundle.h"
#include "platform/resource_bundle_writer.h"
#include "platform/sqlite_database.h"
#include "platform/ui/button.h"
#include "scene/game_controller.h"
#include "sound/sound_manager.h"

using testing_support::AdTestWorld;

namespace {

// Runs the menu on the shipped UI files inside a reduced game scene, with simulated ads and a real
// preference file. MenuTest registers the scenes, and enterGame loads the game and picks up its
// controller and menu, after which tests open the menu through the controller and tap its buttons.
// One derived fixture repeats the interstitial tests with and without an ad in stock. The other
// boots from packed master data, plays a little and restarts, then compares the database and the
// preferences on disk with what a restart may and may not change.
constexpr const char* kEmpty = R"({"objects":[]})";

std::filesystem::path contentDir() { return std::filesystem::path(VILLA_SOURCE_DIR) / "content"; }

// A file that cannot be opened gives an empty text and no error.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Rows of a master sheet: its lines but the header.
long masterRows(const char* sheet) {
    // Counts one row per line: a header and 40 rows are 41 lines and give 40. A sheet that cannot
    // be opened gives -1, which matches no real row count.
    std::ifstream in(contentDir() / "master" / (std::string(sheet) + ".csv"));
    long lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines - 1;
}

// The game scene cut down to what the menu works with: its controller, the shipped UI layer
// and the database manager.
constexpr const char* kGame = R"({"objects":[
  {"name":"EventSystem","components":[{"type":"EventSystem"}]},
  {"name":"Controller","children":[{"name":"GameController","components":[{"type":"GameController",
    "ChapterWindow":"/UI/ChapterWindow","ResultWindow":"/UI/ResultWindow","WaitAdView":"/UI/WaitAdview",
    "MenuWindow":"/UI/MenuWindow","HintWindow":"/UI/HintWindow","EventSystemObj":"/EventSystem"}]}]},
  {"name":"UI","stretch":true,"include":"Game_UI"},
  {"name":"Utili","children":[{"name":"DB Manager","components":[{"type":"QueryManager"}]}]}
]})";

// The stand-in's rectangle banner, which the open menu shows, covers the lower half of the
// screen and with it the sound switch; these tests are about the menu's own buttons.
engine::AdNetworkConfig withoutBanners(engine::AdNetworkConfig c = {}) {
    c.banner.fill = 0;
    return c;
}

struct MenuTest : ::testing::Test {
    // The ad world takes its configuration when it is built, so a derived fixture has to pass its
    // own through this constructor; SetUp would be too late.
    explicit MenuTest(engine::AdNetworkConfig config = withoutBanners()) : a(config) {}

    // Registers scenes but loads none, which leaves a test free to set preferences before
    // enterGame.
    void SetUp() override {
        auto& files = a.w.scenes->files;
        // kGame includes this layer by name, so it has to be registered before Game is loaded.
        files["Game_UI"] = readFile(contentDir() / "scenes" / "Game_UI.json");
        files["Tutorial"] = readFile(contentDir() / "scenes" / "Tutorial.json");
        files["BootScene"] = readFile(contentDir() / "scenes" / "BootScene.json");
        files["TitleScene"] = kEmpty;
        files["Game"] = kGame;
    }

    void enterGame() {
        a.w.load("Game", kGame);
        a.pump(2);
        // The chapter card covers the room until the player taps it away.
        a.w->destroy(a.w->findPath("UI/ChapterWindow"));
        a.pump(1);
        // Both pointers belong to the scene just loaded and must not be used once another scene
        // has replaced it.
        controller = a.w->findPath("Controller/GameController")->getComponent<GameController>();
        menu = a.w->findPath("UI/MenuWindow")->getComponent<Menu>();
    }
    engine::GameObject* menuWindow() { return a.w->findPath("UI/MenuWindow"); }
    engine::GameObject* menuPart(const std::string& path) { return menuWindow()->find(path); }
    // Taps a part by its path below the menu window. A missing or hidden part is reported with its
    // path, but the assertion leaves only this helper and the test itself runs on.
    void tapMenu(const std::string& path) {
        engine::GameObject* o = menuPart(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        a.tap(*o);
    }
    bool interactable(const std::string& path) { return menuPart(path)->getComponent<engine::Button>()->interactable; }
    engine::PreferenceStore& prefs() { return *a.w->services().prefs; }
    // What a relaunch would find in the preference file.
    engine::PreferenceStore onDisk() { return engine::PreferenceStore(prefs().file()); }

    AdTestWorld a;
    GameController* controller = nullptr;
    Menu* menu = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- the menu interstitial

struct MenuInterstitialTest : MenuTest, ::testing::WithParamInterface<bool> {
    // Static, because the constructor calls it before the base fixture is built. A fill of 1 or 0
    // decides whether the interstitial has stock.
    static engine::AdNetworkConfig stock(bool loaded) {
        engine::AdNetworkConfig c = withoutBanners();
        c.interstitial.fill = loaded ? 1 : 0;
        return c;
    }
    MenuInterstitialTest() : MenuTest(stock(GetParam())) {}

    void SetUp() override {
        MenuTest::SetUp();
        enterGame();
        Singleton<VideoAds>::Instance(*a.w);
        a.pump(3);
        // Confirms that the stock is what the parameter says, so that the two variants do test two
        // different cases.
        ASSERT_EQ(Singleton<VideoAds>::existing(*a.w)->isAvailable_Interstitial(), GetParam());
    }
    // The seconds pass while the menu is closed, which is the time the menu adds up.
    void openAfter(double seconds) {
        a.pumpSeconds(seconds);
        controller->MenuWindowShow();
    }
    void closeWithButton() {
        tapMenu("CloseBtn");
        a.pump(1);
        ASSERT_FALSE(menuWindow()->activeSelf());
    }
    engine::GameObject* overlay() { return a.w->findPath("UI/WaitAdview"); }
};

TEST_P(MenuInterstitialTest, TheFirstOpeningCountsNothingHoweverLongThePlay) {
    openAfter(120);
    EXPECT_EQ(menu->showcnt, 0);
    EXPECT_EQ(menu->total_sec, 0);
    EXPECT_FALSE(overlay()->activeSelf());
}

TEST_P(MenuInterstitialTest, TheThirdCountedOpeningAfterTwelveSecondsStartsTheInterstitial) {
    const bool loaded = GetParam();
    // This first opening is not counted. The three that follow, four seconds apart, take showcnt
    // and total_sec through 1 and 4, 2 and 8, to 3 and 12, where the interstitial is due.
    openAfter(0);
    closeWithButton();
    openAfter(4);
    EXPECT_EQ(menu->showcnt, 1);
    EXPECT_EQ(menu->total_sec, 4);
    closeWithButton();
    openAfter(4);
    EXPECT_EQ(menu->showcnt, 2);
    EXPECT_EQ(menu->total_sec, 8);
    closeWithButton();
    // At two openings and eight seconds nothing may have started yet.
    EXPECT_FALSE(overlay()->activeSelf());
    EXPECT_FALSE(a.w.logged("StartPauseAds"));

    openAfter(4);
    if (loaded) {
        EXPECT_TRUE(overlay()->activeSelf());
        EXPECT_TRUE(a.w.logged("StartPauseAds"));
        // Starting the interstitial resets both counts, so the next one has to be earned from
        // zero.
        EXPECT_EQ(menu->showcnt, 0);
        EXPECT_EQ(menu->total_sec, 0);
        // Slightly more than the overlay's two seconds, to be past the moment the ad appears.
        a.pumpSeconds(2.2);
        EXPECT_TRUE(a.cardShowing()) << "the overlay shows the interstitial two seconds later";
    } else {
        EXPECT_TRUE(a.w.logged("インタースティシャル動画在庫なし"));
        EXPECT_FALSE(overlay()->activeSelf());
        EXPECT_EQ(menu->showcnt, 3) << "unchanged, so the next opening tries again";
        EXPECT_EQ(menu->total_sec, 12);
    }
}

// Runs every test of the fixture once per stock, under the names Loaded and NoneLoaded.
INSTANTIATE_TEST_SUITE_P(Stock, MenuInterstitialTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Loaded" : "NoneLoaded"; });

// ---------------------------------------------------------------- buttons

TEST_F(MenuTest, TheSoundSwitchTwiceReturnsToOffWithTheOnButtonShown) {
    enterGame();
    controller->MenuWindowShow();
    SoundManager* sound = Singleton<SoundManager>::Instance(*a.w);
    EXPECT_TRUE(menuPart("SoundonBtn")->activeSelf());
    EXPECT_FALSE(menuPart("SoundoffBtn")->activeSelf());

    // The button shows the present state, so tapping the "on" button mutes. The preference holds
    // the mute and not the sound: "ON" means silence.
    tapMenu("SoundonBtn");
    EXPECT_EQ(onDisk().getString("MUTESETTING"), "ON") << "saved at once";
    EXPECT_TRUE(sound->isPause);
    EXPECT_FALSE(menuPart("SoundonBtn")->activeSelf());
    EXPECT_TRUE(menuPart("SoundoffBtn")->activeSelf());

    a.pump(1);
    tapMenu("SoundoffBtn");
    EXPECT_EQ(onDisk().getString("MUTESETTING"), "OFF");
    EXPECT_FALSE(sound->isPause);
    EXPECT_TRUE(menuPart("SoundonBtn")->activeSelf());
    EXPECT_FALSE(menuPart("SoundoffBtn")->activeSelf());
}

TEST_F(MenuTest, AMutedGameOpensTheMenuWithTheOffButton) {
    // Set before the game is entered, so the menu finds the mute already in place when it opens.
    prefs().setString("MUTESETTING", "ON");
    enterGame();
    controller->MenuWindowShow();
    EXPECT_FALSE(menuPart("SoundonBtn")->activeSelf());
    EXPECT_TRUE(menuPart("SoundoffBtn")->activeSelf());
    EXPECT_FALSE(menuPart("GameBtn")->activeSelf()) << "the store button is hidden";
}

TEST_F(MenuTest, TheTutorialButtonShowsBothPagesAndClosesTheMenu) {
    enterGame();
    controller->MenuWindowShow();
    tapMenu("ThutorialBtn");
    EXPECT_FALSE(menuWindow()->activeSelf());
    // The panel is looked up under UI because the tap adds it there from the registered Tutorial
    // scene.
    engine::GameObject* panel = a.w->findPath("UI/Tutorial");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->findChild("nextbtn")->getComponent<engine::Button>()->interactable);
    EXPECT_EQ(panel->position().x, 0);
    EXPECT_EQ(panel->position().y, 0);
}

TEST_F(MenuTest, BackToTheTitleDisablesTheMenuButtonsFirst) {
    enterGame();
    controller->MenuWindowShow();
    tapMenu("TitleBtn");
    // Checked while the change of scene is still under way: a second tap in that time must not set
    // off another action.
    EXPECT_FALSE(interactable("TitleBtn"));
    EXPECT_FALSE(interactable("RetryBtn"));
    EXPECT_FALSE(interactable("HintBtn"));
    a.pumpSeconds(1.5);
    EXPECT_EQ(a.w->activeSceneName(), "TitleScene");
}

// ---------------------------------------------------------------- the restart

struct MenuRestartTest : MenuTest {
    void SetUp() override {
        MenuTest::SetUp();
        // The master data, packed as the game ships it.
        engine::ResourceBundleWriter writer;
        // Packs the two master sheets into a bundle in the test's own folder and opens it as the
        // game's resources. This has to be done before BootScene loads, because the boot fills the
        // tables from these sheets.
        std::string error;
        for (const char* sheet : {"OBJECTDATA", "PROGRESS"})
            ASSERT_TRUE(writer.add(sheet, engine::AssetKind::Text,
                                   readFile(contentDir() / "master" / (std::string(sheet) + ".csv")), &error))
                << error;
        ASSERT_TRUE(writer.write(a.w.folder / "myresources", &error)) << error;
        auto bundle = engine::ResourceBundle::open(a.w.folder / "myresources");
        ASSERT_TRUE(bundle) << bundle.error().message();
        a.w->services().resources = std::make_shared<const engine::ResourceBundle>(std::move(*bundle));
        // A first launch, then a game in progress.
        a.w.load("BootScene", a.w.scenes->files["BootScene"]);
        ASSERT_TRUE(untilScene("TitleScene"));
        // The boot sets this key once the tables are built; later tests watch it disappear and
        // come back.
        ASSERT_EQ(prefs().getString("CREATETABLE"), "YES");
        enterGame();
        // A connection of the test's own to the game's database file, so the checks see what is
        // stored there and not what the game holds in memory.
        db = std::make_unique<SqliteDatabase>(a.w.folder / kDatabaseFileName);
        // The trace of a game in progress: the master sheet has this item as NOT_AVAILABLE, so its
        // value tells a played room from a rebuilt one.
        a.w->findPath("Utili/DB Manager")->getComponent<QueryManager>()->UpdObjectData("item_cork", "AVAILABLE");
        prefs().setString("ENDING", "CLEAR");
        prefs().setInt("THUTORIAL_SYOKAI", 1);
        prefs().setInt("THUTORIAL_BOTTLE", 1);
        prefs().setInt("RESTRANADS", 1);
        // Written out now, because the tests compare the preference file and not the memory.
        prefs().save();
    }
    // Waits up to 20 seconds of frames. A pending load counts as not there yet, since the named
    // scene could be about to be replaced.
    bool untilScene(const std::string& name) {
        for (int i = 0; i < 20 * 60; ++i) {
            if (a.w->activeSceneName() == name && !a.w->sceneLoadPending()) return true;
            a.pump(1);
        }
        return false;
    }
    // Runs no frames of its own after the confirming tap, so a test can look at the state right at
    // the start of the restart, before the boot has rebuilt anything.
    void restart() {
        controller->MenuWindowShow();
        tapMenu("RetryBtn");
        a.pump(1);
        tapMenu("HajimekaraWindow/panel/RetryOK");
    }
    // An empty text stands for a row that is not there, which is also the result when the table
    // has been dropped.
    std::string stat(const std::string& name) {
        auto rows = db->Query<ObjectDataSource>("SELECT * FROM ObjectDataSource WHERE name = ?", name);
        return rows.empty() ? "" : rows.front().stat;
    }
    long rows(const char* table) {
        // The count is named id so that it lands in a field of the row type. -1 means the query
        // gave no row at all, unlike 0 for an empty table.
        auto r = db->Query<ObjectDataSource>(std::string("SELECT count(*) AS id FROM ") + table);
        return r.empty() ? -1 : r.front().id;
    }
    // Asks SQLite's own catalogue, which can be read even when both tables are gone; the result
    // runs from 0 to 2.
    long tables() {
        auto r = db->Query<ObjectDataSource>(
            "SELECT count(*) AS id FROM sqlite_master WHERE type = 'table' AND name IN ('ObjectDataSource', 'ProgressDataSource')");
        return r.empty() ? -1 : r.front().id;
    }

    std::unique_ptr<SqliteDatabase> db;
};

TEST_F(MenuRestartTest, TheRoomReturnsToItsMasterValuesAndTheFlagsOfTheInstallStay) {
    ASSERT_EQ(stat("item_cork"), "AVAILABLE");
    restart();
    EXPECT_FALSE(onDisk().hasKey("CREATETABLE")) << "forgotten on disk the moment the restart begins";
    // Key and tables are gone together. If the app died at this point, the next boot would find no
    // key and build the tables anew.
    EXPECT_EQ(tables(), 0);
    EXPECT_FALSE(interactable("HajimekaraWindow/panel/RetryOK"));
    EXPECT_FALSE(interactable("HajimekaraWindow/panel/RetryNG"));

    ASSERT_TRUE(untilScene("TitleScene"));
    EXPECT_EQ(onDisk().getString("CREATETABLE"), "YES");
    EXPECT_EQ(stat("item_cork"), "NOT_AVAILABLE");
    // Equal counts show that the rebuild was complete and that no row went in twice.
    EXPECT_EQ(rows("ObjectDataSource"), masterRows("OBJECTDATA"));
    EXPECT_EQ(rows("ProgressDataSource"), masterRows("PROGRESS"));
    // These belong to the install and not to the running game, so they have to come through the
    // restart unchanged.
    EXPECT_EQ(onDisk().getString("ENDING"), "CLEAR");
    EXPECT_EQ(onDisk().getInt("THUTORIAL_SYOKAI"), 1);
    EXPECT_EQ(onDisk().getInt("THUTORIAL_BOTTLE"), 1);
    EXPECT_EQ(onDisk().getInt("RESTRANADS"), 1);
}

TEST_F(MenuRestartTest, ARestartThatCannotSaveThePreferencesDropsNothing) {
    // The same values, in a store whose folder has gone: every save fails.
    auto stuck = std::make_shared<engine::PreferenceStore>(a.w.folder / "gone" / "preferences.json");
    stuck->setString("CREATETABLE", "YES");
    // Swapped in only after SetUp, whose boot needs a store that can save.
    a.w->services().prefs = stuck;
    restart();
    EXPECT_TRUE(a.w.logged("Menu/Restart: （例外）"));
    // The order in the restart matters: the key must be saved as forgotten before the tables are
    // dropped. The other way round, a failed save would leave a file that says the tables exist
    // when they do not.
    EXPECT_EQ(tables(), 2) << "the save on disk stays whole";
    EXPECT_EQ(stat("item_cork"), "AVAILABLE");
    ASSERT_TRUE(untilScene("TitleScene")) << "the boot still rebuilds the room";
    EXPECT_EQ(stat("item_cork"), "NOT_AVAILABLE");
    EXPECT_EQ(rows("ObjectDataSource"), masterRows("OBJECTDATA"));
}
