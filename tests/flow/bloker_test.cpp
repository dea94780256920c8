// The touch blocker hides half a second after it was first shown.
#include "flow/bloker.h"

#include <gtest/gtest.h>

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
