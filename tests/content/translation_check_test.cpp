// The check of the text tables finds every text a Japanese player would read in English.
#include "app/translation_check.h"

#include <gtest/gtest.h>

#include "platform/text_table.h"

namespace {

TEST(TranslationCheck, MissingEmptyAndMisplacedTranslationsAreFound) {
    engine::TextTable table;
    // Two of the four entries are faulty: "Open box" is empty and "Your reward in {} s" has lost
    // its placeholder. Neither is in the shown list below, so the check has to go through the
    // table itself to report them.
    auto added = table.add(R"({"Close": "閉じる", "Open box": "", "Your reward in {} s": "報酬まであと秒",
                              "The ad ends in {} s": "広告終了まであと{}秒"})",
                           "text/test");
    ASSERT_TRUE(added) << added.error().message();
    const std::vector<ShownText> shown = {
        {"Close", "scene object CloseBtn/label"},
        {"Wall safe", "scene object title"},
        {"1234", "scene object input1"},   // a number needs no translation
        {"\u2605", "scene object Star1"},  // nor a sign
        {"", "scene object label"},
        {"The ad ends in {} s", "the game's code"},
        {"Take a good look around the terrace.", "HINT row 1"},
    };
    const auto problems = checkTranslations(table, shown);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    for (const char* expected :
         {"scene object title: \"Wall safe\" has no Japanese",
          "HINT row 1: \"Take a good look around the terrace.\" has no Japanese",
          "the Japanese of \"Open box\" is empty", "the Japanese of \"Your reward in {} s\" has no \"{}\""})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    // The searches above would pass over extra reports; the count does not. "Close", "1234", the
    // star, the empty text and the properly translated ad line must add nothing to the four.
    EXPECT_EQ(problems.size(), 4u) << all;
}

}  // namespace
