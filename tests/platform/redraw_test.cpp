// The window draws a frame only when it would look different from the one on screen: a
// tween, a fade, a routine that moves something, a countdown or a tap that shows something
// ask for a frame; an idle scene, a waiting routine or a tap on nothing do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/my_fade.h"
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
        w->buildDrawList(shown);
    }
    // Runs frames and says on which of them the window would draw.
    std::vector<int> drawnFrames(int n) {
        std::vector<int> drawn;
        DrawList next;
        for (int f = 1; f <= n; ++f) {
            w.frames(1);
            w->buildDrawList(next);
            if (!next.sameFrameAs(shown)) {
                drawn.push_back(f);
                std::swap(shown, next);
            }
        }
        return drawn;
    }
};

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

TEST_F(RedrawTest, ATapDrawsWhenItChangesWhatIsShownAndOnlyThen) {
    w->pointerDown({300, -500});
    w->pointerUp({300, -500});
    EXPECT_TRUE(drawnFrames(5).empty()) << "a tap on nothing";
    w->pointerDown({0, 0});
    w->pointerUp({0, 0});
    EXPECT_EQ(drawnFrames(5), (std::vector<int>{1})) << "the popup shows on the frame after the tap";
}

}  // namespace
