#include "platform/frame_lru.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cache = engine::FrameLru<std::string, int>;

// Values are released into `released`, in the order the cache lets them go.
struct Fixture {
    std::vector<int> released;
    Cache cache;
    explicit Fixture(engine::FrameLruLimits limits) : cache(limits, [this](int& v) { released.push_back(v); }) {}

    // One frame that uses these keys, making what it does not find (value: its size).
    void frame(const std::vector<std::pair<std::string, int>>& used) {
        for (auto& [key, size] : used)
            if (!cache.find(key)) cache.insert(key, size, static_cast<std::size_t>(size));
        cache.endFrame();
    }
};

TEST(FrameLru, OverBudgetTheLeastRecentlyUsedGoFirst) {
    Fixture f({100, 1000});
    f.frame({{"a", 40}, {"b", 30}});
    f.frame({{"c", 20}, {"a", 40}});
    EXPECT_TRUE(f.released.empty());
    // 130 bytes: b was drawn longest ago.
    f.frame({{"d", 40}});
    EXPECT_EQ(f.released, std::vector<int>{30});
    EXPECT_EQ(f.cache.bytes(), 100u);
    EXPECT_EQ(f.cache.size(), 3u);
    EXPECT_NE(f.cache.find("a"), nullptr);
    EXPECT_EQ(f.cache.find("b"), nullptr);
}

TEST(FrameLru, WhatTheFrameDrewStaysEvenOverBudget) {
    Fixture f({50, 1000});
    f.frame({{"old", 10}});
    f.frame({{"a", 40}, {"b", 40}});
    EXPECT_EQ(f.released, std::vector<int>{10});
    EXPECT_EQ(f.cache.bytes(), 80u);
    // The same frame again finds everything: nothing is made twice.
    f.frame({{"a", 40}, {"b", 40}});
    EXPECT_EQ(f.released.size(), 1u);
    // Once a frame draws only one of them, the other goes.
    f.frame({{"b", 40}});
    EXPECT_EQ(f.released, (std::vector<int>{10, 40}));
    EXPECT_EQ(f.cache.bytes(), 40u);
}

TEST(FrameLru, UndrawnForTooLongGoesWithinBudget) {
    Fixture f({1000, 3});
    f.frame({{"a", 1}, {"b", 2}});
    for (int i = 0; i < 3; ++i) f.frame({{"b", 2}});
    EXPECT_TRUE(f.released.empty());
    f.frame({{"b", 2}});
    EXPECT_EQ(f.released, std::vector<int>{1});
    EXPECT_EQ(f.cache.size(), 1u);
    EXPECT_EQ(f.cache.bytes(), 2u);
}

TEST(FrameLru, RoomIsMadeBeforeANewValueFromWhatOtherFramesUsed) {
    Fixture f({100, 1000});
    f.frame({{"a", 30}, {"b", 30}, {"c", 30}});
    f.cache.find("c");
    // Room for 50 more: a and b go (least recently used first), c was used in this frame.
    f.cache.reserve(50);
    EXPECT_EQ(f.released, (std::vector<int>{30, 30}));
    EXPECT_EQ(f.cache.bytes(), 30u);
    EXPECT_EQ(f.cache.releases(), 2u);
    // What this frame used stays even when the room asked for cannot be made.
    f.cache.insert("d", 60, 60);
    f.cache.reserve(100);
    EXPECT_EQ(f.released.size(), 2u);
    EXPECT_EQ(f.cache.bytes(), 90u);
    EXPECT_NE(f.cache.find("c"), nullptr);
    EXPECT_NE(f.cache.find("d"), nullptr);
}

TEST(FrameLru, AValueAddedOverBudgetDisplacesTheOldBeforeItComesIn) {
    Fixture f({100, 1000});
    f.frame({{"a", 60}, {"b", 30}});
    // a goes as c comes in, not at the frame's end: a, b and c are never held at once.
    f.cache.insert("c", 60, 60);
    EXPECT_EQ(f.released, std::vector<int>{60});
    EXPECT_EQ(f.cache.bytes(), 90u);
    EXPECT_EQ(f.cache.find("a"), nullptr);
    EXPECT_NE(f.cache.find("b"), nullptr);
}

// Values made ahead take only room to spare; they are the first to go when a drawn value
// needs room, before older drawn ones; once drawn they are kept like any other.
TEST(FrameLru, ValuesMadeAheadGoFirstUntilAFrameDrawsThem) {
    Fixture f({100, 1000});
    f.frame({{"old", 30}});
    f.frame({{"shown", 30}});
    EXPECT_TRUE(f.cache.fits(40));
    EXPECT_FALSE(f.cache.fits(41));
    f.cache.insertAhead("ahead", 40, 40);
    EXPECT_TRUE(f.cache.contains("ahead"));
    EXPECT_EQ(f.cache.bytes(), 100u);
    // Room for 10: the value made ahead goes, not "old", drawn longer ago.
    f.frame({{"shown", 30}, {"new", 10}});
    EXPECT_EQ(f.released, std::vector<int>{40});
    EXPECT_FALSE(f.cache.contains("ahead"));
    EXPECT_TRUE(f.cache.contains("old"));

    // Drawn, a value made ahead counts as drawn: the least recently used goes before it.
    f.cache.insertAhead("ahead2", 20, 20);
    f.frame({{"ahead2", 20}});
    f.frame({{"ahead2", 20}, {"more", 30}});
    EXPECT_EQ(f.released, (std::vector<int>{40, 30}));
    EXPECT_TRUE(f.cache.contains("ahead2"));
}

// A value made ahead is as old as the oldest kept: it goes with it for going undrawn too long.
TEST(FrameLru, AValueMadeAheadAndNeverDrawnGoesWithTheOldest) {
    Fixture f({1000, 3});
    f.frame({{"a", 1}});
    f.frame({{"b", 2}});
    f.cache.insertAhead("ahead", 4, 4);
    for (int i = 0; i < 3; ++i) f.frame({{"b", 2}});
    EXPECT_EQ(f.released, (std::vector<int>{4, 1}));
    EXPECT_EQ(f.cache.size(), 1u);
}

TEST(FrameLru, ReplacingAndDestroyingReleaseEveryValueOnce) {
    std::vector<int> released;
    {
        Cache cache({1000, 1000}, [&](int& v) { released.push_back(v); });
        cache.insert("a", 1, 10);
        cache.insert("a", 2, 20);
        EXPECT_EQ(released, std::vector<int>{1});
        EXPECT_EQ(cache.bytes(), 20u);
        cache.insert("b", 3, 5);
    }
    EXPECT_EQ(released, (std::vector<int>{1, 3, 2}));
}

}  // namespace
