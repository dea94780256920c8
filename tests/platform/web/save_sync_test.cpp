// Copies of the save to the browser's storage: merged while one is written, never lost, never
// of a half-written step, and tried again after a failure.
#include "platform/web/save_sync.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A storage whose copies and timers finish when the test says so.
struct FakeStorage : engine::SaveSync::Port {
    bool whole = true;
    int copiesTaken = 0;
    int stepsInCopies = 0;  // which committed step the last copy held
    int steps = 0;          // steps committed so far
    std::deque<std::function<void(bool, const std::string&)>> writing;
    std::deque<std::pair<double, std::function<void()>>> timers;
    std::vector<std::string> states;

    bool committed() override { return whole; }
    void write(std::function<void(bool, const std::string&)> done) override {
        ++copiesTaken;
        stepsInCopies = steps;
        writing.push_back(std::move(done));
    }
    void later(double seconds, std::function<void()> again) override { timers.emplace_back(seconds, std::move(again)); }
    void storageState(bool working, const std::string& error) override {
        states.push_back(working ? "working" : "failing: " + error);
    }

    void finishWrite(bool ok, const std::string& error = {}) {
        ASSERT_FALSE(writing.empty());
        auto done = std::move(writing.front());
        writing.pop_front();
        done(ok, error);
    }
    void runTimer() {
        ASSERT_FALSE(timers.empty());
        auto t = std::move(timers.front());
        timers.pop_front();
        t.second();
    }
};

TEST(SaveSync, RequestsDuringACopyAreMergedIntoOneMoreCopyThatHoldsTheLatestStep) {
    FakeStorage storage;
    engine::SaveSync sync(storage);
    EXPECT_TRUE(sync.synced()) << "nothing asked for yet";

    storage.steps = 1;
    sync.request();
    EXPECT_EQ(storage.copiesTaken, 1);
    EXPECT_FALSE(sync.synced());
    for (int step = 2; step <= 5; ++step) {
        storage.steps = step;
        sync.request();
    }
    EXPECT_EQ(storage.copiesTaken, 1) << "one copy at a time";
    storage.finishWrite(true);
    EXPECT_EQ(storage.copiesTaken, 2) << "the requests that came meanwhile are one more copy";
    EXPECT_EQ(storage.stepsInCopies, 5);
    EXPECT_FALSE(sync.synced()) << "the second copy is still being written";
    storage.finishWrite(true);
    EXPECT_EQ(storage.copiesTaken, 2) << "nothing new was asked for";
    EXPECT_TRUE(sync.synced());
    EXPECT_TRUE(storage.timers.empty());
}

TEST(SaveSync, ACopyWaitsUntilTheStepBeingWrittenIsWhole) {
    FakeStorage storage;
    engine::SaveSync sync(storage);
    storage.whole = false;
    sync.request();
    sync.request();
    EXPECT_EQ(storage.copiesTaken, 0) << "never a copy of half a step";
    ASSERT_EQ(storage.timers.size(), 1u) << "one look later, however many requests";
    EXPECT_EQ(storage.timers.front().first, 0);
    storage.runTimer();
    EXPECT_EQ(storage.copiesTaken, 0);
    ASSERT_EQ(storage.timers.size(), 1u) << "still half written: it looks again";
    storage.whole = true;
    storage.runTimer();
    EXPECT_EQ(storage.copiesTaken, 1);
    storage.finishWrite(true);
    EXPECT_TRUE(sync.synced());
}

TEST(SaveSync, AFailedCopyIsReportedTriedAgainLaterAndTheRecoveryReportedOnce) {
    FakeStorage storage;
    engine::SaveSync sync(storage);
    storage.steps = 1;
    sync.request();
    storage.finishWrite(false, "QuotaExceededError");
    EXPECT_TRUE(sync.failing());
    EXPECT_FALSE(sync.synced()) << "a failed copy is not a kept step";
    ASSERT_EQ(storage.states, std::vector<std::string>{"failing: QuotaExceededError"});
    ASSERT_EQ(storage.timers.size(), 1u);
    EXPECT_EQ(storage.timers.front().first, engine::SaveSync::kRetrySeconds);

    storage.steps = 2;
    sync.request();
    EXPECT_EQ(storage.copiesTaken, 1) << "a request while failing waits for the retry";
    storage.runTimer();
    ASSERT_EQ(storage.copiesTaken, 2);
    EXPECT_EQ(storage.stepsInCopies, 2) << "the retry copies everything up to now";
    storage.finishWrite(false, "QuotaExceededError");
    storage.runTimer();
    storage.finishWrite(true);
    EXPECT_TRUE(sync.synced());
    EXPECT_EQ(storage.states,
              (std::vector<std::string>{"failing: QuotaExceededError", "failing: QuotaExceededError", "working"}));
    EXPECT_TRUE(storage.timers.empty());
}

}  // namespace
