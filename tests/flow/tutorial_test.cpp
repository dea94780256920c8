// The tutorial panel on the shipped template: slides lock the buttons until they end, and the
// first-pickup pattern never reaches page 2. The hint marker: idle time-out, fade in, stay.
#include "flow/tutotial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "flow/tutolial_maker_controller.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene/game_controller.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Where window/bgFrame stands with page 1 or page 2 in view, a slide of 729 units. The tests
// compare these exactly, so a slide has to land on its target and not merely near it.
constexpr float kPage1X = 332;
constexpr float kPage2X = -397;

std::string contentScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(VILLA_SOURCE_DIR) / "content" / "scenes" / (name + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The panel's template is registered under the name Tutorial, and the panel is looked for below
// the UI root. The controller opens the two pickup patterns; the menu's panel is instantiated by
// the tests and attached to UI by hand.
struct TutorialTest : ::testing::Test {
    TestWorld w;
    GameController* controller = nullptr;

    void SetUp() override {
        w.scenes->files["Tutorial"] = contentScene("Tutorial");
        w.load("Game", R"({"objects":[
            {"name":"EventSystem","components":[{"type":"EventSystem"}]},
            {"name":"Controller","children":[{"name":"GameController","components":[{"type":"GameController"}]}]},
            {"name":"UI","stretch":true}]})");
        controller = w->findPath("Controller/GameController")->getComponent<GameController>();
    }
    // Looked up anew on each call, so it gives null after a close and no pointer to a destroyed
    // panel is kept. The helpers below use the result unchecked and need an open panel.
    engine::GameObject* panel() { return w->findPath("UI/Tutorial"); }
    engine::GameObject* button(const char* name) { return panel()->findChild(name); }
    bool live(const char* name) { return button(name)->getComponent<engine::Button>()->interactable; }
    float frameX() { return panel()->find("window/bgFrame")->localPosition().x; }
    // The tap goes through the pointer input and not straight to the button's handler, so it also
    // shows that a dead button ignores it.
    void tap(const char* name) {
        const engine::GameObject& o = *button(name);
        engine::Vec2 c = o.toWorld(o.localRect().center());
        w->pointerDown(c);
        w->pointerUp(c);
    }
};

}  // namespace

TEST_F(TutorialTest, ASecondTapDuringASlideIsIgnored) {
    // Both buttons are tried as the second tap: one would repeat the slide, the other would
    // reverse it.
    for (const char* second : {"nextbtn", "prevbtn"}) {
        SCOPED_TRACE(second);
        w->instantiateTemplate("Tutorial")->setParent(w->findRoot("UI"));
        w.frames(1);
        ASSERT_EQ(frameX(), kPage1X);
        tap("nextbtn");
        EXPECT_FALSE(live("nextbtn"));
        EXPECT_FALSE(live("prevbtn"));
        EXPECT_FALSE(live("closebtn"));
        // Three frames into the slide, which is over at the latest four frames after the second
        // tap.
        w.frames(3);
        tap(second);
        // A second slide begun now would still be running, with the buttons dead.
        w.frames(4);
        EXPECT_EQ(frameX(), kPage2X);
        EXPECT_FALSE(live("nextbtn")) << "nothing follows the last page";
        EXPECT_TRUE(live("prevbtn"));
        EXPECT_TRUE(live("closebtn"));
        // Further frames show that the ignored tap was not kept for later.
        w.frames(10);
        EXPECT_EQ(frameX(), kPage2X);
        // Closing also clears the way for the next round, which opens its own panel at the same
        // path.
        tap("closebtn");
        w.frames(1);
        EXPECT_EQ(panel(), nullptr);
    }
}

TEST_F(TutorialTest, TheFirstPickupTutorialNeverReachesPageTwoButCloses) {
    controller->TutotialShow();
    w.frames(1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_FALSE(live("nextbtn"));
    tap("nextbtn");
    w.seconds(0.5);
    EXPECT_EQ(frameX(), kPage1X);
    EXPECT_FALSE(live("prevbtn")) << "nothing comes before page 1";
    EXPECT_TRUE(live("closebtn"));
    // The second pattern revives nextbtn when prevbtn leads back to page 1. Here prevbtn is tapped
    // on page 1 to show that it neither moves the frame nor opens that way to page 2.
    tap("prevbtn");
    w.seconds(0.5);
    EXPECT_EQ(frameX(), kPage1X);
    EXPECT_FALSE(live("nextbtn"));
    tap("nextbtn");
    w.seconds(0.5);
    EXPECT_EQ(frameX(), kPage1X);
    tap("closebtn");
    w.frames(1);
    EXPECT_EQ(panel(), nullptr);
}

// Opened on the last page, the panel has a dead nextbtn and a working prevbtn. Back on page 1 the
// two swap roles, unlike the first-pickup pattern, where nextbtn stays dead.
TEST_F(TutorialTest, TheSecondPatternOpensOnPageTwoWithEveryButtonLive) {
    controller->TutotialShow2();
    w.frames(2);
    EXPECT_EQ(frameX(), kPage2X);
    EXPECT_FALSE(live("nextbtn"));
    tap("prevbtn");
    w.seconds(0.5);
    EXPECT_EQ(frameX(), kPage1X);
    EXPECT_TRUE(live("nextbtn")) << "page 2 is there to go back to";
    EXPECT_FALSE(live("prevbtn"));
}

// What does nothing looks so: its picture and label faded, while a live one is drawn in full.
TEST_F(TutorialTest, ADeadButtonLooksDeadOnEveryPage) {
    auto alpha = [&](const char* name) { return button(name)->getComponent<engine::Image>()->color.a; };
    auto labelAlpha = [&](const char* name) {
        return button(name)->findChild("label")->getComponent<engine::Text>()->color.a;
    };
    // The expected look is also the expected interactable state, so a button that is drawn in full
    // but does nothing fails, and so does the reverse.
    const struct {
        const char* pattern;
        bool nextLooksLive, prevLooksLive;
    } cases[] = {{"menu, page 1", true, false}, {"first pickup", false, false}, {"page 2", false, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        if (std::string(c.pattern) == "first pickup") controller->TutotialShow();
        else if (std::string(c.pattern) == "page 2") controller->TutotialShow2();
        else w->instantiateTemplate("Tutorial")->setParent(w->findRoot("UI"));
        w.frames(2);
        // Only full opacity counts as live; how far a dead button is faded is left open.
        EXPECT_EQ(alpha("nextbtn") == 1.0f, c.nextLooksLive);
        EXPECT_EQ(labelAlpha("nextbtn") == 1.0f, c.nextLooksLive);
        EXPECT_EQ(alpha("prevbtn") == 1.0f, c.prevLooksLive);
        EXPECT_EQ(live("nextbtn"), c.nextLooksLive);
        EXPECT_EQ(live("prevbtn"), c.prevLooksLive);
        EXPECT_EQ(alpha("closebtn"), 1.0f);
        tap("closebtn");
        w.frames(1);
        // An ASSERT, because a panel left open would be found in place of the next pattern's.
        ASSERT_EQ(panel(), nullptr);
    }
}

TEST(TutolialMakerTest, WithoutADragTheMarkerFadesInOnceAfterThreeSecondsAndStays) {
    TestWorld w;
    w.load("Game", R"({"objects":[{"name":"marker","components":[
        {"type":"Image","color":"#ffffff00"},{"type":"TutolialMakerController"}]}]})");
    engine::GameObject* marker = w->findRoot("marker");
    auto alpha = [&] { return marker->getComponent<engine::Image>()->color.a; };
    w.seconds(2.9);
    EXPECT_EQ(alpha(), 0);
    EXPECT_FALSE(w.logged("タイムアウト"));
    // 0.2 carries the clock past the three-second mark, 100 frames are a whole fade in steps of a
    // hundredth, and 0.1 is to spare.
    w.seconds(0.2 + 100.0 / 60 + 0.1);
    EXPECT_GE(alpha(), 0.98f);
    // Several idle spans long, so a time-out that started over would add a second log entry.
    w.seconds(10);
    EXPECT_GE(alpha(), 0.98f) << "it stays";
    EXPECT_EQ(w.countEntry("タイムアウト"), 1);

    // A drag fades it out and the idle count starts again.
    auto* controller = marker->getComponent<TutolialMakerController>();
    controller->isDrag = true;
    w.seconds(100.0 / 60 + 0.2);
    EXPECT_TRUE(w.logged("awwww"));
    EXPECT_LE(alpha(), 0.02f);
    // The flag has to be down again after the fade out, or the next idle span could not bring the
    // marker back.
    EXPECT_FALSE(controller->istimeoutFlg);
    controller->isDrag = false;
    // The idle time starts from zero when the drag ends: three seconds and a little over, then the
    // 100 frames of the fade.
    w.seconds(3.2 + 100.0 / 60);
    EXPECT_GE(alpha(), 0.98f) << "shown again after the next idle seconds";
}
