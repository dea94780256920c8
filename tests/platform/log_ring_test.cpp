// The in-memory log keeps the newest entries and still numbers every entry ever written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace {

struct RingCase {
    // The generator at the end turns this into the test's name, so it must be unique and hold only
    // letters, digits and underscores.
    const char* what;
    // Zero is a valid capacity: nothing is kept, yet the total still rises.
    size_t capacity;
    int written;  // entries "e0", "e1", ... are written
    // Counted over everything written, not over what is kept: with capacity 3 and ten entries, 2
    // means the dropped "e2", so reading begins at the oldest one left, "e7".
    size_t from;
    std::vector<std::string> expected;
};

class LogRingCases : public ::testing::TestWithParam<RingCase> {};

TEST_P(LogRingCases, KeepsTheNewestAndCountsAll) {
    const RingCase& c = GetParam();
    engine::LogRing ring(c.capacity);
    for (int i = 0; i < c.written; ++i) ring.add("e" + std::to_string(i));
    // The total goes past the capacity: five entries in a ring of three give 5.
    EXPECT_EQ(ring.total(), static_cast<size_t>(c.written));
    EXPECT_EQ(ring.since(c.from), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LogRingCases,
                         ::testing::Values(RingCase{"below_capacity_all", 4, 3, 0, {"e0", "e1", "e2"}},
                                           RingCase{"below_capacity_from_mark", 4, 3, 1, {"e1", "e2"}},
                                           RingCase{"mark_at_the_end", 4, 3, 3, {}},
                                           RingCase{"mark_past_the_end", 4, 3, 9, {}},
                                           RingCase{"full_drops_the_oldest", 3, 5, 0, {"e2", "e3", "e4"}},
                                           RingCase{"mark_inside_the_kept", 3, 5, 3, {"e3", "e4"}},
                                           RingCase{"mark_on_a_dropped_entry", 3, 10, 2, {"e7", "e8", "e9"}},
                                           RingCase{"nothing_kept_still_counts", 0, 4, 0, {}}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
