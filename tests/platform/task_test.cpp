// A chain of tasks stopped at a turn goes on from there, hands its result and what it threw up
// the chain as calls would, and ends every body when it is dropped while stopped.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/task.h"

namespace {

struct Chain {
    engine::TurnPoint turns;
    int turnsAsked = 0;
    int bodiesAlive = 0;

    // Counts the tasks whose bodies have not ended: running, or stopped at a turn.
    struct Alive {
        int& count;
        explicit Alive(int& c) : count(c) { ++count; }
        ~Alive() { --count; }
    };

    engine::Task<int> leaf(int value, bool stop, bool fail) {
        Alive alive(bodiesAlive);
        if (stop) {
            ++turnsAsked;
            co_await turns.give();
        }
        if (fail) throw std::runtime_error("leaf failed");
        co_return value;
    }
    engine::Task<int> sum(bool stop, bool fail) {
        Alive alive(bodiesAlive);
        int total = 0;
        for (int i = 1; i <= 3; ++i) total += co_await leaf(i, stop, fail && i == 2);
        co_return total;
    }
    // Drives the chain as a platform would: resumes it until its outermost task is done.
    int drive(engine::Task<int>& task) {
        int resumes = 0;
        while (!task.done()) {
            EXPECT_TRUE(turns.waiting());
            turns.resume();
            ++resumes;
        }
        return resumes;
    }
};

TEST(Task, RunsStraightThroughWhenNoTurnIsTaken) {
    Chain chain;
    auto task = chain.sum(false, false);
    EXPECT_TRUE(task.done());
    EXPECT_FALSE(chain.turns.waiting());
    EXPECT_EQ(task.result(), 6);
    EXPECT_EQ(chain.bodiesAlive, 0);
}

TEST(Task, GoesOnFromEachTurnToTheSameResult) {
    Chain chain;
    auto task = chain.sum(true, false);
    EXPECT_FALSE(task.done());
    EXPECT_EQ(chain.drive(task), 3);
    EXPECT_EQ(chain.turnsAsked, 3);
    EXPECT_EQ(task.result(), 6);
    EXPECT_EQ(chain.bodiesAlive, 0);
}

TEST(Task, WhatATaskThrowsReachesItsCallersAfterATurn) {
    Chain chain;
    auto task = chain.sum(true, true);
    chain.drive(task);
    EXPECT_THROW(task.result(), std::runtime_error);
    EXPECT_EQ(chain.turnsAsked, 2) << "the third leaf never ran";
}

TEST(Task, DroppingAStoppedChainEndsEveryBody) {
    Chain chain;
    {
        auto task = chain.sum(true, false);
        EXPECT_EQ(chain.bodiesAlive, 2);
    }
    EXPECT_EQ(chain.bodiesAlive, 0);
}

TEST(TurnPoint, AnswersTheValueWhetherItStopsOrNot) {
    engine::TurnPoint turns;
    auto answer = [&](bool stop) -> engine::Task<int> { co_return co_await turns.give(stop, 7); };
    auto straight = answer(false);
    ASSERT_TRUE(straight.done());
    EXPECT_EQ(straight.result(), 7);
    auto stopped = answer(true);
    ASSERT_FALSE(stopped.done());
    turns.resume();
    ASSERT_TRUE(stopped.done());
    EXPECT_EQ(stopped.result(), 7);
}

}  // namespace
