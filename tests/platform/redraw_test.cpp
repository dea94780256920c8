// The window draws a frame only when it would look different from the one on screen: a
// tween, a fade, a routine that moves something, a countdown or a tap that shows something
// ask for a frame; an idle scene, a waiting routine or a tap on nothing do not.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/my_fade.h"
#include "flow/toast.h"
#include "platform/ad_network.h"
#include "platform/ad_stage.h"
#include "platform/draw_list.h"
#include "platform/tween.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

struct RedrawTest : ::testing::Test {
    TestWorld w;
    GameObject* root = nullptr;
    GameObject* piece = nullptr;
    GameObject* popup = nullptr;
    Text* label = nullptr;
    DrawList shown;

    GameObject* panel(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size) {
        auto* o = w->createObject(name, parent);
        o->rect().sizeDelta = size;
        o->setLocalPosition({pos.x, pos.y, 0});
        o->addComponent<Image>();
        return o;
    }
    void SetUp() override {
        w->createObject("EventSystem")->addComponent<EventSystem>();
        root = w->createObject("UI");
        root->stretchToFill();
        panel("bg", root, {0, 0}, {640, 1136})->getComponent<Image>()->raycastTarget = false;
        piece = panel("piece", root, {0, 0}, {100, 100});
        piece->addComponent<EventTrigger>()->addPointerDown([this](const PointerEvent&) { popup->setActive(true); });
        popup = panel("popup", root, {0, 300}, {200, 100});
        popup->getComponent<Image>()->raycastTarget = false;
        popup->setActive(false);
        label = w->createObject("label", root)->addComponent<Text>();
        label->text = "3";
        settle();
    }
    void settle() {
        w.frames(2);
        w->takeDrawingChanged();
        w->buildDrawList(shown);
    }
    // Runs frames and says on which of them the window would draw. As the window does, a
    // frame on which the world says nothing drawn changed builds no draw list at all.
    std::vector<int> drawnFrames(int n) {
        std::vector<int> drawn;
        DrawList next;
        for (int f = 1; f <= n; ++f) {
            w.frames(1);
            if (!w->takeDrawingChanged()) continue;
            ++built;
            w->buildDrawList(next);
            if (!next.sameFrameAs(shown)) {
                drawn.push_back(f);
                std::swap(shown, next);
            }
        }
        return drawn;
    }
    int built = 0;  // frames that built their draw list
};

// Components whose Update runs on every frame but draws nothing (the sound, a picture that
// waits for its window to close) leave an idle frame without a draw list to build.
struct QuietEveryFrame : Component {
    QuietEveryFrame() { updateLeavesDrawingAlone_ = true; }
    void Update() override { ++updates; }
    int updates = 0;
};

TEST_F(RedrawTest, AnIdleFrameBuildsNoDrawListUnlessSomethingMayHaveChanged) {
    auto* quiet = root->addComponent<QuietEveryFrame>();
    settle();
    EXPECT_TRUE(drawnFrames(60).empty());
    EXPECT_EQ(quiet->updates, 62);
    EXPECT_EQ(built, 0);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"posted work", [&] { w->post([] {}); }},
        {"a tap",
         [&] {
             w->pointerDown({300, -500});
         }},
        {"an object hidden", [&] { piece->setActive(false); }},
        {"an object shown", [&] { piece->setActive(true); }},
        {"a component switched off", [&] { label->setEnabled(false); }},
        {"an object made", [&] { w->createObject("made", root); }},
        {"an object destroyed", [&] { w->destroy(w->findPath("UI/made")); }},
    };
    for (const Change& c : changes) {
        c.apply();
        built = 0;
        drawnFrames(3);
        EXPECT_GE(built, 1) << c.what;
        EXPECT_LE(built, 2) << c.what << " keeps asking for frames";
    }
}

TEST_F(RedrawTest, AnIdleSceneAndAWaitingRoutineDrawNothing) {
    EXPECT_TRUE(drawnFrames(60).empty());
    piece->getComponent<Image>()->startRoutine([]() -> Routine { co_await waitSeconds(0.5); }());
    EXPECT_TRUE(drawnFrames(60).empty());
}

TEST_F(RedrawTest, ATweenDrawsEveryFrameItMovesAndThenStops) {
    w->tweens().moveLocalX(piece, 120, 0.25);
    const std::vector<int> drawn = drawnFrames(60);
    ASSERT_GE(drawn.size(), 14u) << "a quarter of a second at 60 frames a second";
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_LE(drawn.back(), 16) << "nothing once the tween has arrived";
    EXPECT_TRUE(drawnFrames(30).empty());
}

// The screens beside the one shown are laid out off the screen; what moves there, or moves
// out of sight, is not drawn again once it has left.
TEST_F(RedrawTest, WhatMovesWhollyOffTheScreenDrawsNothing) {
    w->tweens().moveLocalX(piece, 2000, 1.0);
    const std::vector<int> drawn = drawnFrames(90);
    ASSERT_FALSE(drawn.empty()) << "leaving the screen is seen";
    EXPECT_LT(drawn.back(), 30) << "nothing once the piece is out of sight";
    auto* beside = panel("beside", root, {1280, 0}, {200, 200});
    settle();
    beside->getComponent<Image>()->color.a = 0.5f;
    w->tweens().moveLocalX(beside, 1400, 0.5);
    EXPECT_TRUE(drawnFrames(40).empty());
}

TEST_F(RedrawTest, AFadeDrawsUntilItHasArrived) {
    auto* fade = popup->addComponent<myFade>();
    popup->setActive(true);
    fade->speed = 0.1f;
    fade->isFadeOut = true;
    const std::vector<int> drawn = drawnFrames(60);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), 1) << "the popup appears on the first frame";
    EXPECT_GE(drawn.size(), 9u) << "every step of the fade is shown";
    EXPECT_LE(drawn.back(), 15);
}

TEST_F(RedrawTest, ACountdownDrawsOncePerChangeOfItsText) {
    label->startRoutine([](Text* t) -> Routine {
        for (int left = 2; left >= 0; --left) {
            co_await waitSeconds(1.0);
            t->text = std::to_string(left);
        }
    }(label));
    EXPECT_EQ(drawnFrames(200), (std::vector<int>{60, 120, 180}));
}

// The ads' stage keeps the banner strip and the card over everything the game makes; it asks
// for a frame when it has brought them forward again, not on every frame.
TEST_F(RedrawTest, TheAdsStageAsksForAFrameOnlyWhenItBringsItsViewsForward) {
    auto network = std::make_shared<AdNetwork>(AdNetworkConfig{}, 1);
    AdStage::create(*w, network);
    settle();
    drawnFrames(60);
    EXPECT_EQ(built, 0);
    w->createObject("LaterRoot");
    drawnFrames(60);
    EXPECT_EQ(built, 1) << "the root made and the ads brought over it, on the same frame";
    EXPECT_EQ(w->roots().back()->name(), "AdCard");
}

// A toast goes by the clock alone, with nothing else on the screen changing.
TEST_F(RedrawTest, AToastDrawsWhenItComesAndWhenItGoes) {
    Toast::Show(*w, "Saved");
    const std::vector<int> drawn = drawnFrames(200);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn.front(), 1);
    EXPECT_NEAR(drawn.back(), Toast::SHOW_SECONDS * 60, 2);
}

TEST_F(RedrawTest, ATapDrawsWhenItChangesWhatIsShownAndOnlyThen) {
    w->pointerDown({300, -500});
    w->pointerUp({300, -500});
    EXPECT_TRUE(drawnFrames(5).empty()) << "a tap on nothing";
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(drawnFrames(5), (std::vector<int>{1})) << "the popup shows on the frame after the tap";
}

}  // namespace
