// myFade: a step per frame, the colour written before the step, the end values, the time-out
// log and the chained white flash.
#include "flow/my_fade.h"

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// Each test gets a new world holding one object with an Image. The tests put the fade on that
// object and judge it by two values: its own alfa and the colour that reaches the image.
struct MyFadeTest : ::testing::Test {
    TestWorld w;
    engine::GameObject* obj = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override {
        obj = w->createObject("Flash");
        image = obj->addComponent<engine::Image>();
    }
    // The colour is set before the component is added, so the starting alpha is in place whenever
    // the fade first reads it. Red, green and blue differ, so a fade that overwrote them would
    // show.
    myFade* attach(float alpha) {
        image->color = {0.2f, 0.4f, 0.6f, alpha};
        return obj->addComponent<myFade>();
    }
};

TEST_F(MyFadeTest, SpeedOneHundredthTakesOneHundredFramesAtAnyFrameRate) {
    for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 144}) {
        SCOPED_TRACE(dt);
        myFade* f = attach(1);
        f->isFadeOut = true;
        int endedAt = 0, frame = 0;
        f->onCompleteFadeOut = [&] { endedAt = frame; };
        while (frame < 200 && !endedAt) {
            // Counted before the frame runs, so the first frame is 1 and an endedAt of 0 can mean
            // "not ended yet".
            ++frame;
            w->frame(dt, dt);
        }
        EXPECT_EQ(endedAt, 100);
        // The three rounds share one object, so the old fade has to be gone before the next
        // attach. Its callback also refers to variables of this round.
        w->destroy(f);
        w.frames(1);
    }
}

TEST_F(MyFadeTest, TheColourIsWrittenBeforeTheStep) {
    myFade* f = attach(1);
    f->isFadeOut = true;
    f->speed = 0.25f;
    w.frames(1);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "the first frame shows the starting value";
    EXPECT_FLOAT_EQ(f->alfa, 0.75f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f) << "red, green and blue come from the image";
    // Frames two to four write 0.75, 0.5 and 0.25. The step after the last write brings alfa to 0
    // and ends the fade, so 0 itself is not drawn.
    w.frames(3);
    EXPECT_FLOAT_EQ(image->color.a, 0.25f) << "the ending frame shows the value from before its step";
    EXPECT_TRUE(f->ismyFadeEnd);
}

TEST_F(MyFadeTest, EndValuesWithoutChaining) {
    struct Case {
        bool out;
        float from;
        // Without chaining, alfa goes back to the value its direction starts from: 1 after a fade
        // out, 0 after a fade in.
        float alfaAfter;
    };
    for (Case c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.out ? "out" : "in");
        myFade* f = attach(c.from);
        (c.out ? f->isFadeOut : f->isFadeIn) = true;
        f->speed = 0.1f;
        // Steps of 0.1 need ten frames, or eleven if rounding leaves a remainder; 15 covers both,
        // and the same rounding is why the image is checked against a bound.
        w.frames(15);
        EXPECT_TRUE(f->ismyFadeEnd);
        EXPECT_FLOAT_EQ(f->alfa, c.alfaAfter);
        if (c.out) EXPECT_LE(image->color.a, 0.1f + 1e-5f) << "the image keeps the last written colour";
        else EXPECT_GE(image->color.a, 0.9f - 1e-5f);
        float shown = image->color.a;
        w.frames(5);
        EXPECT_FLOAT_EQ(image->color.a, shown) << "an ended fade writes nothing";
        w->destroy(f);
        w.frames(1);
    }
}

TEST_F(MyFadeTest, ChainingKeepsTheEndValue) {
    myFade* f = attach(0);
    f->isFadeIn = true;
    f->fadechain = true;
    // Four steps give 0.3, 0.6, 0.9 and 1.2, so the fade ends in the fourth frame, and alfa is not
    // put back to 0 as it is without chaining.
    f->speed = 0.3f;
    w.frames(5);
    EXPECT_TRUE(f->ismyFadeEnd);
    EXPECT_GE(f->alfa, 1.0f);
}

TEST_F(MyFadeTest, FinishDestroyRemovesTheObject) {
    myFade* f = attach(1);
    f->isFadeOut = true;
    f->isFinishDestroy = true;
    f->speed = 0.5f;
    // The raw pointer cannot be asked whether the object still exists; the reference turns false
    // once it is gone.
    engine::ObjRef ref = obj->ref();
    w.frames(3);
    EXPECT_FALSE(ref);
}

TEST_F(MyFadeTest, TheTimeOutIsLoggedOnce) {
    attach(1);  // no direction: it never ends
    w.seconds(2.9);
    EXPECT_FALSE(w.logged("タイムアウト"));
    w.seconds(0.3);
    EXPECT_TRUE(w.logged("タイムアウト"));
    // Long enough for two more time-outs of three seconds, had the count started again.
    w.seconds(7);
    EXPECT_EQ(w.countEntry("タイムアウト"), 1);
}

TEST_F(MyFadeTest, InitFadeResetsForReuse) {
    myFade* f = attach(1);
    f->isFadeOut = true;
    f->fadechain = true;
    w.frames(2);
    // No frame runs between this call and the checks, so InitFade itself must write the
    // transparent colour to the image.
    f->InitFade();
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FLOAT_EQ(image->color.g, 0.4f);
    EXPECT_FLOAT_EQ(f->alfa, 0);
    EXPECT_FALSE(f->isFadeOut || f->isFadeIn || f->ismyFadeEnd || f->fadechain);
}

TEST_F(MyFadeTest, ChainedFlashGoesWhiteChangesTheRoomAndFadesBack) {
    image->color = {1, 1, 1, 0};
    myFade* f = obj->addComponent<myFade>();
    w.frames(1);
    int frame = 0, changedAt = 0, endedAt = 0;
    float alphaAtChange = -1;
    myFade::ChainedFlash(
        f,
        [&] {
            changedAt = frame;
            alphaAtChange = image->color.a;
        },
        [&] { endedAt = frame; });
    while (frame < 100 && !endedAt) {
        ++frame;
        w.frames(1);
    }
    // Sixteen steps reach 0.96 and the seventeenth 1.02, which ends the fade in. The colour is
    // written before the step, so about 0.96 is on screen when the room changes.
    EXPECT_EQ(changedAt, 17) << "0.06 a frame from transparent";
    EXPECT_GE(alphaAtChange, 0.94f - 1e-5f) << "the room changes behind a white screen";
    EXPECT_GT(endedAt, changedAt + 10) << "then it fades back out";
    EXPECT_FALSE(obj->activeSelf()) << "the flash object is hidden at the end";
    EXPECT_FLOAT_EQ(image->color.a, 0);
    EXPECT_FALSE(f->isFadeIn || f->isFadeOut || f->fadechain);
}

}  // namespace
