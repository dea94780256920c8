// The touch blocker hides half a second after it was first shown.
#include "flow/bloker.h"

#include <gtest/gtest.h>

#include "platform/routine.h"
#include "platform/world.h"
#include "support/test_world.h"

using testing_support::TestWorld;

TEST(BlokerTest, ASecondShowDoesNotRestartTheHalfSecond) {
    TestWorld w;
    auto* panel = w->createObject("Bloker");
    auto* b = panel->addComponent<Bloker>();
    panel->setActive(false);
    w.frames(1);
    b->BlokerShow();
    EXPECT_TRUE(panel->activeSelf());
    w.seconds(0.25);
    b->BlokerShow();
    w.seconds(0.2);
    EXPECT_TRUE(panel->activeSelf());
    w.seconds(0.1);
    EXPECT_FALSE(panel->activeSelf()) << "0.5 s after the first show";
    b->BlokerShow();
    w.seconds(0.45);
    EXPECT_TRUE(panel->activeSelf()) << "a later show starts a fresh count";
    w.seconds(0.1);
    EXPECT_FALSE(panel->activeSelf());
}

// While the panel is up, the frame loop need only wake when the half second is over.
TEST(BlokerTest, ItIsDueWhenTheHalfSecondIsOverAndCountingIsNotDrawn) {
    TestWorld w;
    auto* panel = w->createObject("Bloker");
    auto* b = panel->addComponent<Bloker>();
    panel->setActive(false);
    w.framesDrawn(3);
    EXPECT_EQ(w->nextDueIn(), engine::kNeverDue) << "a hidden panel";
    b->BlokerShow();
    w.framesDrawn(2);
    EXPECT_NEAR(w->nextDueIn(), 0.5 - 2.0 / 60, 1e-4);
    EXPECT_FALSE(w.framesDrawn(20)) << "counting changes nothing drawn";
    EXPECT_TRUE(w.framesDrawn(10)) << "hiding does";
    EXPECT_FALSE(panel->activeSelf());
    w.framesDrawn(1);
    EXPECT_EQ(w->nextDueIn(), engine::kNeverDue) << "hidden again";
}
