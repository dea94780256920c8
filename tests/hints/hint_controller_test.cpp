// The hint window built from the game's own scene file and hint sheet, on a small progress
// list: the hint of the current step at each stage, the unlock by a rewarded video watched to
// its end (the ad card's countdown, then "AdClose"), an ad closed early, no ad or a failed
// one, the unlock kept across a relaunch, and two taps before the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ads/ad_test_world.h"
#include "ads/video_ads.h"
#include "data/csv_reader.h"
#include "data/query_manager.h"
#include "data/singleton.h"
#include "hints/hint_controller.h"
#include "platform/audio_null.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/resource_bundle.h"
#include "platform/sqlite_database.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scene/game_controller.h"
#include "sound/sound_test_support.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// A file that cannot be opened gives an empty string, not an error; json::parse then throws on it,
// so a wrong scene path shows up as a parse exception.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The hint and error windows of the game scene, with the controllers that open and fill them.
std::string hintScene() {
    // The windows come from the real scene file, so the object paths tapped and read in the tests
    // below follow its layout. Only top-level objects named HintWindow or HintErrWindow are
    // copied; a window nested under another object would not be found.
    json ui = json::parse(readFile(std::string(VILLA_SOURCE_DIR) + "/content/scenes/Game_UI.json"));
    json windows = json::array();
    for (auto& o : ui["objects"])
        if (o["name"] == "HintWindow" || o["name"] == "HintErrWindow") windows.push_back(o);
    auto holder = [](const char* name, json component) {
        return json{{"name", name}, {"components", json::array({std::move(component)})}};
    };
    // Both controllers get the same two window references. The paths start at the scene root, so
    // they hold only while the windows sit directly under the "UI" object built below.
    json windowFields = {{"HintWindow", "/UI/HintWindow"}, {"HintErrWindow", "/UI/HintErrWindow"}};
    json gc = windowFields;
    gc["type"] = "GameController";
    json hc = windowFields;
    hc["type"] = "HintController";
    // The strings given to ProviderInstaller are paths into this same tree: renaming or moving
    // "Controller", "GameController", "HintController", "Utili" or "DB Manager" means changing
    // both places.
    json scene = {
        {"objects",
         json::array(
             {holder("EventSystem", {{"type", "EventSystem"}}),
              {{"name", "UI"}, {"stretch", true}, {"children", windows}},
              {{"name", "Controller"},
               {"children", json::array({holder("GameController", gc), holder("HintController", hc),
                                         holder("ProviderInstaller", {{"type", "ProviderInstaller"},
                                                                      {"gameController", "/Controller/GameController"},
                                                                      {"hintController", "/Controller/HintController"},
                                                                      {"QueryManager", "/Utili/DB Manager"}})})}},
              {{"name", "Utili"}, {"children", json::array({holder("DB Manager", {{"type", "QueryManager"}})})}}})}};
    return scene.dump();
}

// Four steps; the last two share hint 3.
void seed(const std::filesystem::path& folder) {
    // Each object starts as NOT_AVAILABLE while its step is cleared by AVAILABLE, so no step is
    // done at the start. is_hint 9 stands for a locked hint and becomes 1 once it is unlocked.
    auto db = OpenGameDatabase(folder);
    db->CreateTable<ObjectDataSource>();
    db->CreateTable<ProgressDataSource>();
    const struct {
        const char* object;
        int hint;
    } steps[] = {{"item_cork", 1}, {"item_cloth", 2}, {"item_bottle", 3}, {"item_letter", 3}};
    for (auto& s : steps) {
        db->Execute("INSERT INTO ObjectDataSource (name, stat, section_data, action_data) VALUES (?, ?, ?, ?)",
                    s.object, "NOT_AVAILABLE", "A", "Get");
        db->Execute(
            "INSERT INTO ProgressDataSource (object_name, clear_stat, is_hint, isclear, hint_no) VALUES (?, ?, ?, ?, ?)",
            s.object, "AVAILABLE", 9, 9, s.hint);
    }
}

// The countdown is 1 s, which the waits in the tests rely on: 1.2 s runs past it, 0.3 s does not.
// fill and showFailure are passed as 0 or 1, so an outcome is certain and not left to chance.
engine::AdNetworkConfig adsOf(double fill, double showFailure) {
    engine::AdNetworkConfig c;
    c.countdownSeconds = 1;
    c.rewarded.fill = fill;
    c.rewarded.showFailure = showFailure;
    return c;
}

// The ad config is a constructor argument because the ad world is built from it as a member,
// before SetUp runs. The derived fixtures choose their kind of ad through it.
struct HintTest : ::testing::Test {
    explicit HintTest(engine::AdNetworkConfig config = adsOf(1, 0)) : a(config) {}

    testing_support::AdTestWorld a;
    // Held by the fixture and handed to each new world, so the play counts do not start again at a
    // relaunch.
    std::shared_ptr<engine::NullAudioBackend> audio = std::make_shared<engine::NullAudioBackend>();
    std::shared_ptr<const engine::ResourceBundle> bundle;
    // The row index is the hint number and column 1 its text, so sheet[3][1] is what hint 3 must
    // show.
    std::vector<std::vector<std::string>> sheet;
    // Plain pointers into the current world's scene. A relaunch destroys what they point to, and
    // start() looks them up again.
    HintController* hc = nullptr;
    GameController* gc = nullptr;

    void SetUp() override {
        auto opened = engine::ResourceBundle::open(std::string(VILLA_ASSETS_DIR) + "/myresources");
        ASSERT_TRUE(opened) << opened.error().message();
        bundle = std::make_shared<const engine::ResourceBundle>(std::move(*opened));
        sheet = CSVReader::ParseCSV(*bundle->text("HINT"));
        // The tests index rows 0 to 3, so at least four rows are needed before any of them runs.
        ASSERT_GT(sheet.size(), 3u);
        // The database must be filled before start(), since loading the scene brings up the
        // QueryManager that reads it.
        seed(a.w.folder);
        sound_test::writeBundle(a.w.folder / "se", {{"keyboard1", 0.05}, {"serif_tap", 0.1}}, 1);
        a.w.scenes->files["Game"] = hintScene();
        start();
    }
    // The game scene on the engine as it is (a fresh one after a relaunch).
    void start() {
        // Set before loadScene, so that the services are in place when the scene's components are
        // created.
        a.w->services().resources = bundle;
        a.w->services().audio = audio;
        a.w->services().streamingAssets = a.w.folder;
        a.w->loadScene("Game");
        // The title's ad start-up has the video service loading long before the game opens.
        Singleton<VideoAds>::Instance(*a.w);
        a.pump(3);
        hc = a.w->findPath("Controller/HintController")->getComponent<HintController>();
        gc = a.w->findPath("Controller/GameController")->getComponent<GameController>();
        ASSERT_TRUE(hc && gc);
    }
    void relaunch() {
        // The old world goes first, so two worlds never work on the same folder at once. The clock
        // and the scene files are carried over; preferences and progress have to come back from
        // disk, which is what makes this a relaunch. The new ad network always has a working ad,
        // whatever config the fixture began with.
        a.w.world.reset();
        engine::Services s;
        s.clock = a.w.clock;
        s.scenes = a.w.scenes;
        s.prefs = std::make_shared<engine::PreferenceStore>(a.w.folder / "preferences.json");
        s.dataDir = a.w.folder;
        s.printLog = false;
        a.w.world = std::make_unique<engine::World>(std::move(s));
        a.net = std::make_shared<engine::AdNetwork>(adsOf(1, 0), 1);
        a.w->setAdNetwork(a.net);
        start();
    }

    // Goes through the controller's own reference, so it reads the same data as the code under
    // test and follows hc after a relaunch.
    QueryManager& query() { return *hc->querymanager; }
    // AVAILABLE is the clear_stat that seed() gave each step, so this completes the step of that
    // object.
    void solve(const char* object) { query().UpdObjectData(object, "AVAILABLE"); }
    GameObject* window(const char* path) { return a.w->findPath(std::string("UI/") + path); }
    // Both objects are checked, so a window caught half-way, with the box and the hint both on or
    // both off, counts as neither locked nor unlocked.
    bool locked() { return window("HintWindow/Hint/box")->activeSelf() && !window("HintWindow/Front")->activeSelf(); }
    bool unlocked() { return !window("HintWindow/Hint/box")->activeSelf() && window("HintWindow/Front")->activeSelf(); }
    // Reads the text even while the hint is locked: it is already filled in then, and only its
    // "Front" parent is switched off.
    std::string shown() {
        return window("HintWindow/Front/body/Scroll View/Viewport/Content")->getComponent<engine::Text>()->text;
    }
    void open() {
        gc->HintWindowShow();
        a.pump(1);
    }
    // Needs the hint window open and still locked. The 1.2 s outlast the 1 s countdown, so closing
    // the card counts as watched to the end; the last turns let the result reach the controller.
    void watchVideo() {
        a.tap(*window("HintWindow/Hint/box/yesbtn"));
        a.pump(2);
        ASSERT_TRUE(a.cardShowing());
        a.pumpSeconds(1.2);
        a.tap(*a.closeButton());
        a.pump(3);
    }
    long logged(const std::string& part) { return a.w.count(part); }
};

// No request is ever filled, so there is no ad to show when the button is tapped.
struct NoVideo : HintTest {
    NoVideo() : HintTest(adsOf(0, 0)) {}
};
// The ad loads, but each attempt to show it fails; this reaches the failed result, not the
// "nothing loaded" case.
struct FailingVideo : HintTest {
    FailingVideo() : HintTest(adsOf(1, 1)) {}
};

}  // namespace

TEST_F(HintTest, TheWindowShowsTheHintOfTheCurrentStepAtEachStage) {
    const struct {
        const char* solvedBefore;  // none: the start
        int hint;
    } stages[] = {{nullptr, 1}, {"item_cork", 2}, {"item_cloth", 3}, {"item_bottle", 3}, {"item_letter", 0}};
    // The stages build on each other in one world: nothing is reset, and each pass solves one more
    // object. After item_bottle the current step is item_letter, which also has hint 3, so the
    // number stays.
    for (auto& s : stages) {
        SCOPED_TRACE(s.hint);
        if (s.solvedBefore) solve(s.solvedBefore);
        open();
        EXPECT_TRUE(window("HintWindow")->activeSelf());
        EXPECT_EQ(hc->hint_no, s.hint);
        EXPECT_EQ(shown(), sheet[s.hint][1]);
        // With every step done there is nothing to unlock: the last hint is simply shown.
        if (s.hint == 0) EXPECT_TRUE(unlocked());
        else EXPECT_TRUE(locked());
        EXPECT_TRUE(hc->issyokaise);
        gc->HintWindowClose();
        EXPECT_FALSE(window("HintWindow")->activeSelf());
    }
}

TEST_F(HintTest, AStepWhoseObjectAlreadyHoldsItsStateIsSkipped) {
    // Written straight to the table, so UpdObjectData never runs for the cloth. When the cork is
    // then solved, step 2 already finds its object AVAILABLE and the hint goes from 1 to 3.
    query().dbManager->Execute("UPDATE ObjectDataSource SET stat = ? WHERE name = ?", "AVAILABLE", "item_cloth");
    solve("item_cork");
    open();
    EXPECT_EQ(hc->hint_no, 3);
    EXPECT_EQ(shown(), sheet[3][1]);
}

TEST_F(HintTest, AVideoWatchedToTheEndUnlocksTheHintAndItsTwinAndSurvivesARelaunch) {
    // Two solved steps make item_bottle current, the first of the two steps that share hint 3.
    solve("item_cork");
    solve("item_cloth");
    open();
    ASSERT_TRUE(locked());
    watchVideo();
    // The text has to match the log letter for letter, spelling included.
    EXPECT_EQ(logged("REWARD_RESULT === SUCESS"), 1);
    EXPECT_EQ(logged("Reward Sucess"), 1);
    EXPECT_TRUE(unlocked());
    EXPECT_EQ(shown(), sheet[3][1]);
    EXPECT_EQ(query().GetProgressHint(3), 1);
    EXPECT_EQ(query().GetProgressHint(2), 9) << "only the hint watched for";
    // The update selects by hint_no, not by object, so one video unlocks both rows with hint 3.
    EXPECT_TRUE(a.w.logged("UpdProgressHint query === UPDATE ProgressDataSource SET is_hint = 1 WHERE hint_no = 3"));

    gc->HintWindowClose();
    solve("item_bottle");
    open();
    EXPECT_EQ(hc->hint_no, 3) << "the next step shares the hint";
    EXPECT_TRUE(unlocked()) << "and shows it unlocked at once";

    relaunch();
    open();
    EXPECT_EQ(hc->hint_no, 3);
    EXPECT_TRUE(unlocked()) << "the unlock is in the database";
    EXPECT_EQ(shown(), sheet[3][1]);
    EXPECT_FALSE(a.cardShowing());
}

TEST_F(HintTest, AVideoClosedBeforeItsEndLeavesTheHintLocked) {
    open();
    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    a.pump(2);
    ASSERT_TRUE(a.cardShowing());
    // 0.3 s is well short of the 1 s countdown, so the close comes too early for a reward.
    a.pumpSeconds(0.3);
    a.tap(*a.closeButton());
    a.pump(3);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_EQ(logged("REWARD_RESULT"), 0);
    EXPECT_TRUE(locked());
    EXPECT_EQ(query().GetProgressHint(1), 9);
    // Giving up on a video is not an error: no result is logged and the error window stays shut.
    EXPECT_FALSE(window("HintErrWindow")->activeSelf());

    // The next try starts clean and succeeds.
    a.pumpSeconds(0.5);
    watchVideo();
    // The count covers the whole test, so 1 also shows that the early close added no success.
    EXPECT_EQ(logged("REWARD_RESULT === SUCESS"), 1);
    EXPECT_TRUE(unlocked());
}

TEST_F(HintTest, WithNothingLeftTheLastHintShowsAndNoVideoIsAskedFor) {
    for (const char* o : {"item_cork", "item_cloth", "item_bottle", "item_letter"}) solve(o);
    open();
    EXPECT_EQ(hc->hint_no, 0);
    EXPECT_EQ(shown(), sheet[0][1]);
    EXPECT_TRUE(unlocked());
    // Even a call of the video button (from a window opened before the last step) shows no ad.
    hc->RewardCall();
    a.pump(3);
    EXPECT_FALSE(a.cardShowing());
    EXPECT_FALSE(window("HintErrWindow")->activeSelf());
    EXPECT_TRUE(unlocked());
    EXPECT_EQ(logged("REWARD_RESULT"), 0);
}

TEST_F(HintTest, TwoTapsBeforeTheResultKeepOneSubscription) {
    open();
    VideoAds* v = Singleton<VideoAds>::existing(*a.w);
    ASSERT_NE(v, nullptr);
    // Two direct clicks with no turn of the loop between them, so the second surely arrives before
    // any result.
    hc->MiruBtn->click();
    hc->MiruBtn->click();
    EXPECT_EQ(v->onRewardHandler.size(), 1u);
    a.pump(2);
    ASSERT_TRUE(a.cardShowing());
    a.pumpSeconds(1.2);
    a.tap(*a.closeButton());
    a.pump(3);
    EXPECT_EQ(logged("REWARD_RESULT === SUCESS"), 1) << "the result is handled once";
    EXPECT_EQ(logged("Reward Sucess"), 1);
    EXPECT_TRUE(v->onRewardHandler.empty()) << "the handler removed itself";
}

TEST_F(HintTest, TheCloseButtonClosesTheWindowThroughTheGameController) {
    open();
    a.tap(*window("HintWindow/Hint/bg/head/b4"));
    EXPECT_FALSE(window("HintWindow")->activeSelf());
}

TEST_F(NoVideo, NoAdToShowOpensTheErrorWindowAndItsButtonClosesIt) {
    open();
    a.pumpSeconds(0.5);
    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    // Checked before any pump: the tap itself must not open the window yet.
    EXPECT_FALSE(window("HintErrWindow")->activeSelf()) << "shown on the main loop's next turn";
    a.pump(1);
    EXPECT_TRUE(window("HintErrWindow")->activeSelf());
    EXPECT_FALSE(a.cardShowing());
    EXPECT_TRUE(locked());

    // Compared with the count just before the tap, since earlier taps may have played the same
    // sound.
    const int before = audio->plays("keyboard1");
    a.tap(*window("HintErrWindow/panel/OkBtn"));
    a.pump(1);
    EXPECT_FALSE(window("HintErrWindow")->activeSelf());
    EXPECT_EQ(audio->plays("keyboard1"), before + 1);
}

TEST_F(NoVideo, WithoutAVideoTheErrorWindowCountsDownAndThenShowsTheHint) {
    open();
    a.pumpSeconds(0.5);
    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    a.pump(1);
    auto countdown = [&] { return window("HintErrWindow/panel/label")->getComponent<engine::Text>()->text; };
    EXPECT_NE(countdown().find("the hint opens in 30 s"), std::string::npos) << countdown();
    a.pumpSeconds(10);
    EXPECT_NE(countdown().find("opens in 20 s"), std::string::npos) << countdown();
    EXPECT_TRUE(locked());
    EXPECT_EQ(query().GetProgressHint(1), 9);
    // With the 10 s above this makes 30.5 s, just past the 30 s wait.
    a.pumpSeconds(20.5);
    EXPECT_FALSE(window("HintErrWindow")->activeSelf());
    EXPECT_TRUE(unlocked());
    EXPECT_EQ(shown(), sheet[1][1]);
    EXPECT_EQ(query().GetProgressHint(1), 1) << "kept as a watched video's unlock is";
    EXPECT_FALSE(a.cardShowing());
}

TEST_F(NoVideo, ClosingTheErrorWindowGivesUpTheWaitAndAskingAgainStartsItAnew) {
    open();
    a.pumpSeconds(0.5);
    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    a.pump(1);
    // Leaves about 5 s of the 30, so the 10 s after closing would run past the end if the wait
    // were still going.
    a.pumpSeconds(25);
    a.tap(*window("HintErrWindow/panel/OkBtn"));
    a.pumpSeconds(10);
    EXPECT_TRUE(locked()) << "the wait was given up";
    EXPECT_EQ(query().GetProgressHint(1), 9);

    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    a.pump(1);
    // 20 s into the second wait: one resumed with 5 s left would have opened the hint by now. The
    // 10.5 s further down then complete the fresh 30.
    a.pumpSeconds(20);
    EXPECT_TRUE(window("HintErrWindow")->activeSelf()) << "a fresh 30 s, not the 5 s left before";
    EXPECT_TRUE(locked());
    a.pumpSeconds(10.5);
    EXPECT_TRUE(unlocked());
}

TEST_F(FailingVideo, AVideoThatFailsToShowOpensTheErrorWindow) {
    open();
    a.pumpSeconds(0.5);
    a.tap(*window("HintWindow/Hint/box/yesbtn"));
    a.pump(3);
    EXPECT_EQ(logged("REWARD_RESULT === FAILED"), 1);
    EXPECT_TRUE(window("HintErrWindow")->activeSelf());
    EXPECT_TRUE(locked());
    EXPECT_EQ(query().GetProgressHint(1), 9);
}

TEST(HintSheet, TheRowsOfABlockAreFoundByTheirFirstField) {
    testing_support::TestWorld w;
    HintController* hc = w->createObject("Hint")->addComponent<HintController>();
    hc->res = CSVReader::ParseCSV("x,0\nst1_a,1\nst1_b,2\nst2,3\nr4\nr5\nr6\nr7\nr8\n");
    // The pair is the last row whose first field matches the key, and the row five further on.
    // "st1" matches rows 1 and 2, giving 2 and 7; "st2" gives 3 and 8, the last row. For "r7" row
    // 12 does not exist, so the second number is 0.
    EXPECT_EQ(hc->get_stringRow("st1"), (std::array<int, 2>{2, 7}));
    EXPECT_EQ(hc->get_stringRow("st2"), (std::array<int, 2>{3, 8}));
    EXPECT_EQ(hc->get_stringRow("r7"), (std::array<int, 2>{7, 0})) << "the sheet ends first";
    EXPECT_FALSE(w.logged("が見つかりません"));
    // An unknown key gives two zeros and a log line; the zero second number for "r7" above logs
    // nothing, because its row was found.
    EXPECT_EQ(hc->get_stringRow("none"), (std::array<int, 2>{0, 0}));
    EXPECT_TRUE(w.logged("CSVにnoneが見つかりません"));

    // Loading replaces the nine rows set above instead of adding to them, and the quoted comma
    // stays inside one field.
    hc->CSVHintLoaded("0,\"first, with a comma\"\n1,second\n");
    ASSERT_EQ(hc->res.size(), 2u);
    EXPECT_EQ(hc->res[0][1], "first, with a comma");
}
