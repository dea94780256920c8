// Routines on the engine's clocks, their end with their owner, and the global runner.
#include <gtest/gtest.h>

#include "data/global_coroutine.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Owner : public Component {};
const ClassRegistration<Owner> ownerReg("RoutineOwner", "Component");

Routine countAfter(std::vector<std::string>& log, World& w, double seconds) {
    log.push_back("start@" + std::to_string(w.frameCount()));
    co_await waitSeconds(seconds);
    log.push_back("resumed@" + std::to_string(w.frameCount()));
}

TEST(Routines, RunAtOnceThenResumeWhenTheWaitIsOver) {
    TestWorld w;
    auto* owner = w->createObject("o")->addComponent<Owner>();
    std::vector<std::string> log;
    owner->startRoutine(countAfter(log, *w, 1.0));
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    w.frames(59);
    EXPECT_EQ(log.size(), 1u);
    w.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "resumed@60"}));
}

Routine waitBounded(long long& resumedAt, World& w, const bool& ready) {
    const bool* flag = &ready;
    co_await waitSecondsOrUntil(1.0, [flag] { return *flag; });
    resumedAt = w.frameCount();
}

TEST(Routines, ABoundedWaitEndsOnTheFrameItsConditionHoldsOrAtItsLimit) {
    const struct {
        const char* what;
        int readyAfterFrames;  // -1: never
        long long resumedAt;
    } cases[] = {
        {"ready at once waits for the next frame", 0, 1},
        {"ready mid-wait resumes on that frame", 10, 10},
        {"never ready resumes at the limit", -1, 60},
        {"ready after the limit changes nothing", 90, 60},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        auto* owner = w->createObject("o")->addComponent<Owner>();
        bool ready = c.readyAfterFrames == 0;
        long long resumedAt = -1;
        owner->startRoutine(waitBounded(resumedAt, *w, ready));
        for (int f = 1; f <= 100 && resumedAt < 0; ++f) {
            if (f == c.readyAfterFrames) ready = true;
            w.frames(1);
        }
        EXPECT_EQ(resumedAt, c.resumedAt);
    }
}

TEST(Routines, NextFrameWaitsForALaterFrame) {
    TestWorld w;
    auto* owner = w->createObject("o")->addComponent<Owner>();
    int steps = 0;
    owner->startRoutine([](int& s) -> Routine {
        ++s;
        co_await nextFrame();
        ++s;
        co_await nextFrame();
        ++s;
    }(steps));
    EXPECT_EQ(steps, 1);
    w.frames(1);
    EXPECT_EQ(steps, 2);
    w.frames(1);
    EXPECT_EQ(steps, 3);
}

TEST(Routines, StopWhenTheOwnerIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        TestWorld w;
        auto* o = w->createObject("o");
        auto* owner = o->addComponent<Owner>();
        std::vector<std::string> log;
        auto h = owner->startRoutine(countAfter(log, *w, 0.5));
        EXPECT_TRUE(h.running());
        if (destroy) w->destroy(o);
        else o->setActive(false);
        if (!destroy) o->setActive(true);  // coming back does not revive it
        w.seconds(1);
        EXPECT_EQ(log.size(), 1u) << (destroy ? "destroyed" : "deactivated");
        EXPECT_FALSE(h.running());
    }
}

TEST(Routines, RealTimeWaitsIgnoreTheTimeScale) {
    TestWorld w;
    auto* owner = w->createObject("o")->addComponent<Owner>();
    w->setTimeScale(0);
    bool done = false;
    owner->startRoutine([](bool& d) -> Routine {
        co_await waitRealSeconds(0.5);
        d = true;
    }(done));
    w.seconds(0.5);
    EXPECT_TRUE(done);
}

TEST(GlobalCoroutineRunner, OneStepPerFrameWhateverTheStepWaitsFor) {
    TestWorld w;
    int steps = 0;
    GlobalCoroutine::Go(*w, [](int& s) -> Routine {
        ++s;
        co_await waitSeconds(1);
        ++s;
        co_await waitSeconds(1);
        ++s;
        co_await waitSeconds(1);
    }(steps));
    EXPECT_EQ(steps, 1) << "the first step runs during the call";
    ASSERT_NE(w->findRoot("GlobalCoroutine"), nullptr);
    w.frames(1);
    EXPECT_EQ(steps, 2);
    w.frames(1);
    EXPECT_EQ(steps, 3);
    EXPECT_NE(w->findRoot("GlobalCoroutine"), nullptr);
    w.frames(1);
    EXPECT_EQ(w->findRoot("GlobalCoroutine"), nullptr) << "the runner goes on the frame after the last step";
}

}  // namespace
