// The command line's language: as on a device set to it, and a clear word for a mistake.
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(Options, LangNamesTheDevicesLanguageOrSaysWhatItNeeds) {
    struct Case {
        std::vector<std::string> args;
        std::optional<engine::Language> language;
        const char* error;  // nullptr: parsed
    } cases[] = {
        {{}, std::nullopt, nullptr},
        {{"--lang", "ja"}, engine::Language::Japanese, nullptr},
        {{"--lang", "en"}, engine::Language::English, nullptr},
        {{"--lang", "ja_JP.UTF-8"}, std::nullopt, "--lang needs en or ja"},
        {{"--lang"}, std::nullopt, "--lang needs a value"},
    };
    // Not const, because argv takes pointers to characters that can be written; they point into
    // the case's own strings, which outlive the call.
    for (auto& c : cases) {
        // The program's name fills the first place, as in a real argv, so the case without
        // arguments still passes a count of 1.
        std::vector<char*> argv{const_cast<char*>("escape-villa")};
        for (auto& a : c.args) argv.push_back(a.data());
        std::string error;
        auto o = parseOptions(static_cast<int>(argv.size()), argv.data(), error);
        // The label is the last argument; back on an empty list would be undefined.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        if (c.error) {
            EXPECT_FALSE(o);
            EXPECT_EQ(error, c.error);
            // A refused command line gives no options to look into.
            continue;
        }
        ASSERT_TRUE(o) << error;
        // With no arguments the parse succeeds and the language stays unset.
        EXPECT_EQ(o->deviceLanguage, c.language);
    }
}

}  // namespace
