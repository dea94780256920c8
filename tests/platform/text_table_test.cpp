// The text tables, the language the device asks for and the one the player chose.
#include "platform/text_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/language.h"
#include "platform/preference_store.h"
#include "platform/temp_folder.h"
#include "scene/room_feedback.h"
#include "support/scoped_env.h"

namespace {

using engine::Language;

engine::TextTable tableOf(const char* json) {
    engine::TextTable t;
    auto added = t.add(json, "test");
    EXPECT_TRUE(added) << added.error().message();
    return t;
}

TEST(TextTable, ExactRowsAndPatternsWhosePartIsLookedUpInItsTurn) {
    const engine::TextTable t = tableOf(R"({"It's locked.": "鍵がかかっています。",
        "The disk is full": "ディスクの空きがありません",
        "{}.\nNot saved: please try again.": "{}。\n保存できませんでした。",
        "Your reward in {} s": "報酬まであと{}秒",
        "Shared: {}": "シェアしました：{}"})");
    struct Case {
        const char* english;
        std::optional<std::string> japanese;
    } cases[] = {
        {"It's locked.", "鍵がかかっています。"},
        {"It's locked", std::nullopt},  // a row is the whole text, not a prefix
        {"The disk is full.\nNot saved: please try again.", "ディスクの空きがありません。\n保存できませんでした。"},
        {"Your reward in 5 s", "報酬まであと5秒"},
        {"Your reward in  s", "報酬まであと秒"},
        // A part without a row of its own is put in as it is.
        {"Shared: Escape from the villa", "シェアしました：Escape from the villa"},
        {"Your reward", std::nullopt},
        {"", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(t.japanese(c.english), c.japanese) << c.english;
}

TEST(TextTable, ABrokenTableIsRefusedWithItsNameAndTheRowsBeforeAreKept) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {"[\"Close\"]", "not a JSON object"},
        {"{\"Close\": ", "not a JSON object"},
        {R"({"Close": "閉じる", "Open": 3})", "\"Open\" has no Japanese"},
        {R"({"Close": "閉じる", "{}": "{}"})", "every text"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        engine::TextTable t;
        auto added = t.add(c.json, "text/broken");
        ASSERT_FALSE(added);
        EXPECT_EQ(added.error().where, "text/broken");
        EXPECT_NE(added.error().cause.find(c.fault), std::string::npos) << added.error().message();
    }
    engine::TextTable t = tableOf(R"({"Close": "閉じる"})");
    auto added = t.add(R"({"Close": "とじる"})", "text/second");
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error().message(), "text table text/second: \"Close\" is already in another table");
    EXPECT_EQ(t.japanese("Close"), "閉じる");
}

TEST(TextTable, ThePlayerReadsTheChosenLanguageAndEnglishWhereARowIsMissing) {
    auto table = std::make_shared<engine::TextTable>(tableOf(R"({"Close": "閉じる"})"));
    engine::PlayerTexts texts(table, Language::English);
    EXPECT_EQ(texts.shown("Close"), "Close");
    texts.setLanguage(Language::Japanese);
    EXPECT_EQ(texts.shown("Close"), "閉じる");
    EXPECT_EQ(texts.shown("Open"), "Open");  // never a blank
    EXPECT_EQ(texts.shown("1234"), "1234");
}

TEST(TextTable, EveryCodeTextIsListedForTheContentCheck) {
    const auto& all = engine::CodeText::all();
    EXPECT_NE(std::find(all.begin(), all.end(), room_feedback::LOCKED_TEXT.c_str()), all.end());
}

TEST(DeviceLanguage, LcAllThenLcMessagesThenLangAndJapaneseOnlyForJa) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        Language expected;
    } cases[] = {
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "en_GB.UTF-8", Language::English},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"ja", nullptr, nullptr, Language::Japanese},
        {"", "", "ja_JP.eucJP", Language::Japanese},  // empty ones do not count
        {"C", nullptr, "ja_JP.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "jv_ID", Language::English},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        test_support::ScopedEnv all("LC_ALL", c.lcAll), messages("LC_MESSAGES", c.lcMessages), lang("LANG", c.lang);
        EXPECT_EQ(engine::deviceLanguage(), c.expected);
    }
    EXPECT_EQ(engine::languageOfLocale("ja-JP"), Language::Japanese);  // a browser's tag
}

TEST(DeviceLanguage, AStoredChoiceWinsAndAFileWithoutOneFollowsTheDevice) {
    test_support::TempFolder folder;
    struct Case {
        const char* stored;  // nullptr: an older file without the key
        Language device, expected;
    } cases[] = {
        {nullptr, Language::Japanese, Language::Japanese},   {nullptr, Language::English, Language::English},
        {"ja", Language::English, Language::Japanese},       {"en", Language::Japanese, Language::English},
        {"klingon", Language::Japanese, Language::Japanese},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        const auto file = folder / "preferences.json";
        {
            engine::PreferenceStore prefs(file);
            prefs.deleteAll();
            prefs.setString("MUTESETTING", "OFF");
            if (c.stored) prefs.setString(engine::kLanguagePreference, c.stored);
            prefs.save();
        }
        engine::PreferenceStore reloaded(file);
        EXPECT_EQ(engine::playerLanguage(reloaded, c.device), c.expected);
    }
}

}  // namespace
