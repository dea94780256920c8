#include "platform/text_layout.h"

#include <gtest/gtest.h>

namespace {

using engine::breakLines;
using engine::LatinLineBreaks;
using engine::WritingSystem;

// Every byte 10 units wide: widths are easy to reason about.
int tenEach(std::string_view s) { return static_cast<int>(s.size()) * 10; }

TEST(TextLayout, LinesAreEvenAndNoShortWordIsLeftAlone) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        // A greedy fill would leave "on." alone on the second line.
        {"Take the towel to go on.", 200, {"Take the towel", "to go on."}},
        {"Four digits", 200, {"Four digits"}},
        {"Oily floor: wipe it with something", 220, {"Oily floor: wipe", "it with something"}},
        // As few lines as a greedy fill needs, never more to make them even.
        {"a bb ccc dddd eeeee", 120, {"a bb ccc", "dddd eeeee"}},
        {"one\ntwo three", 300, {"one", "two three"}},
        {"blank\n\nline", 300, {"blank", "", "line"}},
        {"sea-shell box", 60, {"sea-", "shell", "box"}},
        // A word wider than the line is cut between its letters.
        {"Abracadabra!", 50, {"Abrac", "adabr", "a!"}},
        {"", 100, {""}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(breakLines(c.text, c.width, tenEach, LatinLineBreaks()), c.lines);
    }
}

TEST(TextLayout, EveryLineFitsItsWidth) {
    const std::string text = "The wine rack holds a grid of bottles; the labels of some of them are turned.";
    for (int width : {90, 130, 200, 330, 780}) {
        SCOPED_TRACE(width);
        std::string joined;
        for (auto& line : breakLines(text, width, tenEach, LatinLineBreaks())) {
            EXPECT_LE(tenEach(line), width) << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, text);
    }
}

TEST(TextLayout, LatinPiecesKeepEveryCharacter) {
    LatinLineBreaks rules;
    for (const char* p : {"  indented  twice ", "one", "a - b", "x--y", "sea-shell-box"}) {
        SCOPED_TRACE(p);
        std::string joined;
        for (auto& piece : rules.pieces(p)) joined += piece.text + piece.glue;
        EXPECT_EQ(joined, p);
    }
    auto pieces = rules.pieces("Cellar  lock");
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].text, "Cellar");
    EXPECT_EQ(pieces[0].glue, "  ");
}

TEST(TextLayout, TheWritingSystemIsJapaneseOnlyWithJapaneseCharacters) {
    struct Case {
        const char* text;
        WritingSystem ws;
    } cases[] = {
        {"Cellar lock", WritingSystem::Latin},
        {"Caf\xC3\xA9 \xE2\x80\x94 sunglasses", WritingSystem::Latin},      // é and an em dash
        {"\xE3\x83\x92\xE3\x83\xB3\xE3\x83\x88", WritingSystem::Japanese},  // katakana
        {"Key \xE9\x8D\xB5", WritingSystem::Japanese},                      // an ideograph
        {"\xEF\xBC\x91", WritingSystem::Japanese},                          // a full-width digit
    };
    for (auto& c : cases) EXPECT_EQ(engine::writingSystemOf(c.text), c.ws) << c.text;
}

// Every character, whatever its bytes, 10 units wide.
int tenPerCharacter(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
}

TEST(TextLayout, JapaneseBreaksBetweenCharactersButNeverBeforeClosingMarksOrAfterOpeningOnes) {
    const engine::JapaneseLineBreaks rules;
    EXPECT_NE(dynamic_cast<const engine::JapaneseLineBreaks*>(&engine::lineBreakRulesFor(WritingSystem::Japanese)),
              nullptr);
    // The small っ goes with the character before it.
    EXPECT_EQ(breakLines("あいうえっお", 40, tenPerCharacter, rules), (std::vector<std::string>{"あいう", "えっお"}));
    const std::vector<std::string> noStart = {"。", "、", "」", "』", "）", "っ", "ゃ",
                                              "ょ", "ッ", "ャ", "ョ", "ー", "！", "？"};
    const std::vector<std::string> noEnd = {"「", "『", "（"};
    const char* texts[] = {
        "鍵がかかっています。ほかの場所を探してみましょう。",
        "「テーブルの上」に『小さなもの』が置いてあります（よく見てください）。",
        "ビーチチェアでくつろいでいた人が、ちょっとした忘れものをしたようです！",
        "ノートPCのパスワードは four letters で、Wi-Fiとは関係ありません。",
    };
    for (const char* text : texts)
        for (int width = 30; width <= 200; width += 10) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(width));
            std::string joined;
            for (auto& line : breakLines(text, width, tenPerCharacter, rules)) {
                ASSERT_FALSE(line.empty());
                EXPECT_LE(tenPerCharacter(line), width) << line;
                for (auto& mark : noStart) EXPECT_FALSE(line.starts_with(mark)) << line;
                for (auto& mark : noEnd) EXPECT_FALSE(line.ends_with(mark)) << line;
                // The Latin words come whole or, when wider than the line, cut only then.
                if (width >= 70) {
                    EXPECT_FALSE(line.ends_with("Wi-") || line.ends_with("fou") || line.ends_with("lett")) << line;
                }
                joined += line;
            }
            // Only the spaces where a line breaks are dropped.
            std::string all = text;
            std::erase(all, ' ');
            std::erase(joined, ' ');
            EXPECT_EQ(joined, all);
        }
}

TEST(TextLayout, JapanesePiecesKeepEveryCharacterAndLatinWordsWhole) {
    const engine::JapaneseLineBreaks rules;
    auto pieces = rules.pieces("「鍵」を OK ボタンで");
    std::vector<std::string> texts;
    std::string joined;
    for (auto& p : pieces) {
        texts.push_back(p.text);
        joined += p.text + p.glue;
    }
    EXPECT_EQ(joined, "「鍵」を OK ボタンで");
    EXPECT_EQ(texts, (std::vector<std::string>{"「鍵」", "を", "OK", "ボ", "タ", "ン", "で"}));
}

}  // namespace
