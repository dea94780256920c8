/*
 * Checks how JsonHelper turns lists into JSON array text and back, where input that yields no list
 * comes back as an empty vector, logged or not depending on how it fails.
 */
#include "data/json_helper.h"

#include <gtest/gtest.h>

#include "data_test_support.h"

namespace {

using data_test::LogCapture;

struct Entry {
    std::string name;
    int count = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
};
// Has to share Entry's namespace, because nlohmann::json finds the generated to_json and from_json
// by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Entry, name, count)

TEST(JsonHelper, ListsBecomeArrayTexts) {
    EXPECT_EQ(JsonHelper::ToJsonFromList(std::vector<int>{1, 2, 3}), "[1,2,3]");
    EXPECT_EQ(JsonHelper::ToJsonFromList(std::vector<int>{}), "[]");
    EXPECT_EQ(JsonHelper::ToJsonFromList(std::vector<std::string>{"鍵", "a\"b"}), "[\"鍵\",\"a\\\"b\"]");
    // Keys come out in alphabetical order, not in the order the struct declares them.
    EXPECT_EQ(JsonHelper::ToJsonFromList(std::vector<Entry>{{"a", 1}}), "[{\"count\":1,\"name\":\"a\"}]");
}

TEST(JsonHelper, ArrayTextsBecomeListsAndBack) {
    const std::vector<Entry> entries = {{"赤い鍵", 1}, {"x,y", 2}};
    EXPECT_EQ(JsonHelper::ToListFromJson<Entry>(JsonHelper::ToJsonFromList(entries)), entries);
    EXPECT_EQ(JsonHelper::ToListFromJson<int>("[4,5]"), (std::vector<int>{4, 5}));
}

TEST(JsonHelper, TextsThatDoNotStartWithABracketGiveNothing) {
    LogCapture log;
    // The leading space alone rules out " [1]", though it is valid JSON.
    for (const char* text : {"", " [1]", "{\"Items\":[1]}", "1", "null"})
        EXPECT_TRUE(JsonHelper::ToListFromJson<int>(text).empty()) << text;
    EXPECT_TRUE(log.entries().empty());
}

TEST(JsonHelper, MalformedOrMismatchedTextsAreLoggedAndGiveNothing) {
    LogCapture log;
    // Cut short, one bracket too many, wrong element type, wrong field type: one log entry each
    // makes the 4 counted below.
    EXPECT_TRUE(JsonHelper::ToListFromJson<int>("[1,").empty());
    EXPECT_TRUE(JsonHelper::ToListFromJson<int>("[1]]").empty());
    EXPECT_TRUE(JsonHelper::ToListFromJson<int>("[\"a\"]").empty());
    EXPECT_TRUE(JsonHelper::ToListFromJson<Entry>("[{\"name\":1}]").empty());
    EXPECT_EQ(log.count("JsonHelper/ToListFromJson"), 4u);
}

TEST(JsonHelper, MalformedUtf8IsReplacedInsteadOfFailing) {
    // The byte FF cannot occur in UTF-8; it becomes U+FFFD, written as EF BF BD.
    EXPECT_EQ(JsonHelper::ToJsonFromList(std::vector<std::string>{"a\xFF"}), "[\"a\xEF\xBF\xBD\"]");
}

}  // namespace
