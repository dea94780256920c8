// The title and the ending: the ending flag read by the title, the ending's sequence on the
// shipped scene (buttons only after the last picture, the own-company panel only with a
// network), and the buttons that leave a scene, which go dead on their first tap.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "flow/end.h"
#include "flow/title.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/settings.h"
#include "platform/system_services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Stands in for the scenes the buttons lead to: a transition needs somewhere to arrive, but its
// content does not matter here.
constexpr const char* kEmpty = R"({"objects":[]})";
// Each transition leaves this entry in the log, so counting it shows whether a second tap got
// through.
constexpr const char* kTransition = "TransSceneTransSceneTransScene";

// Reads the scene from the source tree, so the tests follow changes to the shipped content. A file
// that cannot be opened gives an empty string, and the failure shows only when that text is
// parsed.
std::string contentScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "scenes" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped title without its ad start-up, which these cases do not need.
std::string titleScene() {
    nlohmann::json scene = nlohmann::json::parse(contentScene("TitleScene"));
    auto& objects = scene["objects"];
    // remove_if only moves the kept objects to the front; erase then cuts off the rest. Only root
    // objects are looked at, and each needs a name, since a const json object must not be indexed
    // with an absent key.
    objects.erase(
        std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o["name"] == "AdManager"; }),
        objects.end());
    return scene.dump();
}

// A real tap (down and up) at the centre of the object, through the input path.
void tap(TestWorld& w, const engine::GameObject& o) {
    // Going through the local rectangle finds the middle whatever the pivot, where the object's
    // position alone would give the pivot point.
    engine::Vec2 c = o.toWorld(o.localRect().center());
    w->pointerDown(c);
    w->pointerUp(c);
}

}  // namespace

TEST(TitleTest, TheEndingFlagCountsAsClearUnlessSomethingElseWasStored) {
    struct Case {
        const char* stored;  // nullptr: a fresh install without the key
        bool clear;
    };
    for (Case c : {Case{nullptr, true}, Case{"CLEAR", true}, Case{"NOTCLEAR", false}, Case{"", false}}) {
        // A new world for each case, so that no stored flag carries over into the case without a
        // key.
        TestWorld w;
        // For the fresh install the key is left out and not stored as empty: an absent key counts
        // as clear, an empty string does not.
        if (c.stored) w->services().prefs->setString("ENDING", c.stored);
        w.load("TitleScene", R"({"objects":[{"name":"Title","components":[{"type":"Title"}]}]})");
        w.frames(1);
        auto* title = w->findRoot("Title")->getComponent<Title>();
        EXPECT_EQ(title->isClear, c.clear) << (c.stored ? c.stored : "(absent)");
    }
}

// "New game" beside "Continue" only once the room has really been escaped; a fresh install
// (no key, which isClear takes for an escape) sees only "Start".
TEST(TitleTest, NewGameIsOfferedOnlyAfterAnEscape) {
    struct Case {
        const char* stored;  // nullptr: a fresh install
        bool offered;
        const char* startLabel;
    };
    // The absent key and NOTCLEAR must look the same here, although isClear is true for the first
    // and false for the second. The button therefore cannot simply follow isClear.
    for (Case c : {Case{nullptr, false, "Start"}, Case{"CLEAR", true, "Continue"}, Case{"NOTCLEAR", false, "Start"}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        TestWorld w;
        if (c.stored) w->services().prefs->setString("ENDING", c.stored);
        w.load("TitleScene", titleScene());
        w.frames(1);
        EXPECT_EQ(w->findPath("UI/NewGameBtn")->activeSelf(), c.offered);
        EXPECT_EQ(w->findPath("UI/StartBtn/label")->getComponent<engine::Text>()->text, c.startLabel);
    }
}

// The title's new game asks first; its yes forgets the save game on disk and goes through the
// boot scene, which builds the room anew; the escape stays on record.
TEST(TitleTest, NewGameAsksAndThenStartsTheRoomOver) {
    TestWorld w;
    w->services().prefs->setString("ENDING", "CLEAR");
    // Stands for the save game: the cancelled round must leave this key and the confirmed one must
    // remove it.
    w->services().prefs->setString("CREATETABLE", "YES");
    w.scenes->files["BootScene"] = kEmpty;
    w.load("TitleScene", titleScene());
    w.frames(1);
    tap(w, *w->findPath("UI/NewGameBtn"));
    w.frames(1);
    ASSERT_TRUE(w->findPath("UI/NewGameWindow")->activeSelf());
    // The window is cancelled first, to show that opening it forgets nothing and that it can be
    // opened again.
    tap(w, *w->findPath("UI/NewGameWindow/panel/RetryNG"));
    w.frames(1);
    EXPECT_FALSE(w->findPath("UI/NewGameWindow")->activeSelf());
    EXPECT_TRUE(w->services().prefs->hasKey("CREATETABLE")) << "cancelled: nothing forgotten";

    tap(w, *w->findPath("UI/NewGameBtn"));
    w.frames(1);
    tap(w, *w->findPath("UI/NewGameWindow/panel/RetryOK"));
    // A second store reads the file afresh, so this checks the disk and not the values in memory.
    // No frame has run since the tap, so the save has to happen within the tap itself.
    EXPECT_FALSE(engine::PreferenceStore(w.folder / "preferences.json").hasKey("CREATETABLE")) << "gone on disk";
    // Gives the transition time to reach the boot scene.
    w.seconds(2);
    EXPECT_EQ(w->activeSceneName(), "BootScene");
    EXPECT_EQ(w->services().prefs->getString("ENDING", ""), "CLEAR");
}

// A plain helper instead of a fixture, so that one test can play the ending twice, each time in a
// new world.
struct Ending {
    TestWorld w;
    engine::GameObject* ui = nullptr;

    // The shipped ending scene, with the device online or not.
    void start(bool online) {
        auto settings = std::make_shared<engine::Settings>();
        settings->set("REACHABILITY", online ? "online" : "none");
        // The services are replaced before the scene is loaded, so its components find the chosen
        // network state from their first frame.
        w->services().system = engine::makeSystemServices(true, settings);
        w.scenes->files["TitleScene"] = kEmpty;
        // The own-company panel is built from this small file, and the tests find it under UI by
        // its name.
        w.scenes->files["JishaAdsView"] = R"({"objects":[{"name":"JishaAdsView","components":[{"type":"Image"}]}]})";
        w.load("EndingScene", contentScene("EndingScene"));
        ui = w->findRoot("UI");
        // A failed ASSERT leaves only start() and not the test that called it, which is why the
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(w->findRoot("End")->getComponent<End>(), nullptr);
    }
    engine::GameObject* part(const char* name) { return ui->findChild(name); }
    float alpha(const char* name) { return part(name)->getComponent<engine::Image>()->color.a; }
    // One visible button is enough, so a button that came up ahead of the other would also end the
    // wait.
    bool buttonsShown() { return part("TitleBtnObj")->activeSelf() || part("ReviewBtnObj")->activeSelf(); }

    // Plays the sequence until the end buttons appear; the seconds it took, or -1.
    double untilButtons(double limit = 12) {
        // Time is counted in frames of a sixtieth of a second: the default 12 seconds are 720
        // frames. The check comes before the frame, so buttons visible from the start give 0, and
        // callers that ask for more than 0 reject that as well as -1.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (buttonsShown()) return i / 60.0;
            w.frames(1);
        }
        return -1;
    }
};

TEST(EndingTest, TheButtonsAppearOnlyAfterTheCoverHasGoneAndAirlineHasFadedIn) {
    Ending e;
    ASSERT_NO_FATAL_FAILURE(e.start(true));
    auto part = [&](const char* name) { return e.part(name); };
    auto alpha = [&](const char* name) { return e.alpha(name); };
    EXPECT_TRUE(part("BlackBg")->activeSelf());
    EXPECT_EQ(alpha("BlackBg"), 1.0f);
    bool coverGone = false;
    // Plays the ending frame by frame for up to 12 seconds, so the order is checked at each step
    // and not only in the final picture.
    for (int i = 0; i < 12 * 60 && !e.buttonsShown(); ++i) {
        if (part("BlackBg")->activeSelf()) {
            EXPECT_NEAR(part("Bg")->localPosition().y, 0, 1e-3) << "the slide waits for the cover";
        }
        e.w.frames(1);
        // Entered once, in the first frame without the cover. By then the fade out must be logged,
        // but not yet the own-company step, which comes after the slide.
        if (!coverGone && !part("BlackBg")->activeSelf()) {
            coverGone = true;
            EXPECT_TRUE(e.w.logged("fadeout"));
            EXPECT_FALSE(e.w.logged("自社広告表示します")) << "the pictures wait for the slide";
        }
        if (!e.buttonsShown()) {
            // As long as the buttons are hidden, the cover must still be there or Airline still be
            // fading. Read the other way round, the buttons have to appear in the very frame in
            // which Airline reaches full strength.
            EXPECT_TRUE(part("BlackBg")->activeSelf() || alpha("Airline") < 0.99f) << "frame " << i;
        }
    }
    // If the cover never went, the loop would just run out and the checks inside that block would
    // not have run.
    ASSERT_TRUE(coverGone);
    ASSERT_TRUE(part("TitleBtnObj")->activeSelf());
    EXPECT_TRUE(part("ReviewBtnObj")->activeSelf()) << "both appear together";
    EXPECT_NEAR(part("Bg")->localPosition().y, -1017, 1e-3);
    // Bounds of 0.98 instead of 1 allow for a fade in whose last written colour is a step short of
    // full.
    EXPECT_GE(alpha("Air"), 0.98f);
    EXPECT_GE(alpha("thk"), 0.98f);
    EXPECT_GE(alpha("Airline"), 0.98f);
    e.w.seconds(2);
    EXPECT_GE(alpha("TitleBtnObj"), 0.98f) << "the title button fades in once shown";
}

TEST(EndingTest, TheOwnCompanyPanelOpensOnlyWhenTheInternetCanBeReached) {
    for (bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        Ending e;
        ASSERT_NO_FATAL_FAILURE(e.start(online));
        // Reaching the buttons also means that the panel step is over, so a missing panel is
        // really missing and not just late.
        ASSERT_GT(e.untilButtons(), 0) << "the ending runs to its buttons either way";
        engine::GameObject* panel = e.ui->findChild("JishaAdsView");
        EXPECT_EQ(panel != nullptr, online);
        EXPECT_EQ(e.w.logged("seisei"), online);
        // Logged with and without a network: offline, the sequence still comes to this step and
        // only the panel is left out.
        EXPECT_TRUE(e.w.logged("自社広告表示します"));
    }
}

TEST(EndingTest, TheTitleButtonTappedTwiceStartsOneTransition) {
    Ending e;
    auto& w = e.w;
    // Offline, so that the own-company panel plays no part in the taps.
    ASSERT_NO_FATAL_FAILURE(e.start(false));
    ASSERT_GT(e.untilButtons(), 0);
    engine::GameObject* title = e.part("TitleBtnObj");
    tap(w, *title);
    w.frames(1);
    tap(w, *title);
    EXPECT_FALSE(title->getComponent<engine::Button>()->interactable);
    // Leaving by one button disables the other as well, so the review button cannot be used during
    // the transition.
    EXPECT_FALSE(e.part("ReviewBtnObj")->getComponent<engine::Button>()->interactable);
    w.seconds(2.5);
    EXPECT_EQ(w->activeSceneName(), "TitleScene");
    EXPECT_EQ(w.count(kTransition), 1);
}

TEST(NextbtnTest, TheNextStageButtonGoesDeadOnItsFirstTap) {
    TestWorld w;
    // The target is the controller's StageNo plus one: 3 leads to Stage4.
    w.scenes->files["Stage4"] = kEmpty;
    w.load("Game", R"({"objects":[
        {"name":"EventSystem","components":[{"type":"EventSystem"}]},
        {"name":"Controller","children":[{"name":"GameController","components":[{"type":"GameController","StageNo":3}]}]},
        {"name":"NextBtn","rect":{"size":[200,80]},"components":[{"type":"Image"},{"type":"Button"},{"type":"Nextbtn"}]}]})");
    engine::GameObject* next = w->findRoot("NextBtn");
    tap(w, *next);
    // The frame separates the two taps, so the second arrives as a new press while the transition
    // is under way.
    w.frames(1);
    tap(w, *next);
    EXPECT_FALSE(next->getComponent<engine::Button>()->interactable);
    w.seconds(1.5);
    EXPECT_EQ(w->activeSceneName(), "Stage4");
    EXPECT_EQ(w.count(kTransition), 1);
}

TEST(StagenumTest, ShowsThePictureOfThisStageAndKeepsItsOwnWhenTheListIsShort) {
    struct Case {
        int stage;
        const char* sprite;
        bool complaint;
    };
    // Stages count from 1, so stage 2 shows the second of three pictures. Stages 4 and 0 lie just
    // outside the list at either end: the image keeps its own sprite and the exception is logged.
    for (Case c :
         {Case{2, "stagenum_2", false}, Case{1, "stagenum_1", false}, Case{4, "own", true}, Case{0, "own", true}}) {
        TestWorld w;
        w.load("Game", R"({"objects":[
            {"name":"Controller","children":[{"name":"GameController","components":[{"type":"GameController","StageNo":)" +
                           std::to_string(c.stage) + R"(}]}]},
            {"name":"StageNum","components":[{"type":"Image","sprite":"own"},
              {"type":"Stagenum","stagenums":["stagenum_1","stagenum_2","stagenum_3"]}]}]})");
        // The picture is chosen in Start, so a frame has to run before the sprite is read.
        w.frames(1);
        EXPECT_EQ(w->findRoot("StageNum")->getComponent<engine::Image>()->sprite, c.sprite) << "stage " << c.stage;
        EXPECT_EQ(w.logged("Stagenum/Start: （例外）"), c.complaint) << "stage " << c.stage;
    }
}
