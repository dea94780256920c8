#include <gtest/gtest.h>

#include "platform/settings.h"

namespace {

TEST(Settings, TextsAreKeptNumbersAndFlagsWrittenOutAndOtherValuesSkipped) {
    engine::Settings s;
    auto loaded =
        s.loadJson(R"({"DOMAIN": "api.villa.example", "LIMIT": 10.5, "ON": true, "LIST": [1], "NONE": null})");
    ASSERT_TRUE(loaded) << loaded.error().message();
    EXPECT_EQ(s.get("DOMAIN"), "api.villa.example");
    EXPECT_EQ(s.get("LIMIT"), "10.5");
    EXPECT_EQ(s.get("ON"), "true");
    EXPECT_FALSE(s.has("LIST"));
    EXPECT_FALSE(s.has("NONE"));
}

TEST(Settings, ABadTextIsReportedAndLeavesTheValuesAsTheyWere) {
    const struct {
        const char* what;
        const char* text;
        const char* says;
    } cases[] = {
        {"torn", R"({"DOMAIN": "other)", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        // Well formed, but no double holds the number.
        {"number out of range", R"({"DOMAIN": "other", "LIMIT": 1E400})", "not valid JSON"},
        {"not an object", R"(["DOMAIN", "other"])", "must be a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Settings s;
        s.set("DOMAIN", "api.villa.example");
        auto loaded = s.loadJson(c.text);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().what, "settings");
        EXPECT_NE(loaded.error().cause.find(c.says), std::string::npos) << loaded.error().message();
        EXPECT_EQ(s.get("DOMAIN"), "api.villa.example");
    }
}

// The settings hold keys and addresses: a broken file must not echo what it stopped in.
TEST(Settings, AnErrorNamesThePlaceNeverTheText) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"torn inside a value", R"({"AD_KEY": "sk-4711-secret)"},
        {"bad token after a value", R"({"AD_KEY": "sk-4711-secret" x})"},
        {"torn key", R"({"sk-4711-secret)"},
        {"number out of range", R"({"AD_KEY": "sk-4711-secret", "LIMIT": 1E4711})"},
        {"bad literal", R"({"AD_KEY": sk-4711-secret})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Settings s;
        auto loaded = s.loadJson(c.text);
        ASSERT_FALSE(loaded);
        const std::string error = loaded.error().message();
        EXPECT_EQ(error.find("4711"), std::string::npos) << error;
        EXPECT_EQ(error.find("AD_KEY"), std::string::npos) << error;
    }
}

}  // namespace
