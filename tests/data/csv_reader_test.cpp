/*
 * Pins down how CSVReader::ParseCSV splits a text into rows and fields, with tables that pair a
 * source text with the expected rows. Each table entry goes through expectParses, which parses it,
 * compares the result and prints the rows through show when they differ. The last test calls the
 * parser twice in a row to prove that nothing is carried over between calls.
 */
#include "data/csv_reader.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

struct ParseCase {
    const char* what;
    std::string src;
    Rows rows;
};

// Two fields a and b print as [a|b]. A row without fields and a row with one empty field both
// print as [], though the comparison itself tells them apart.
std::string show(const Rows& rows) {
    std::string out;
    for (const auto& row : rows) {
        out += "[";
        for (size_t i = 0; i < row.size(); ++i) out += (i ? "|" : "") + row[i];
        out += "]";
    }
    return out;
}

// The trace puts the case's description into a failure message, and EXPECT lets the remaining
// cases of the table run after a mismatch.
void expectParses(const ParseCase& c) {
    SCOPED_TRACE(c.what);
    const Rows got = CSVReader::ParseCSV(c.src);
    EXPECT_EQ(got, c.rows) << "got " << show(got);
}

TEST(ParseCSV, QuotingAndLineBreaks) {
    // A row break swallows the blanks and further breaks that follow it, while blanks at the start
    // of the text or later in a row stay. A quote inside a field switches quoting on or off and
    // disappears, but as the very last character outside quotes it is kept as text.
    const ParseCase cases[] = {
        {"two rows over CR LF", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a quoted comma", "a,\"b,c\"", {{"a", "b,c"}}},
        {"a doubled quote inside quotes", "\"x\"\"y\"", {{"x\"y"}}},
        {"a trailing comma gives an empty last field", "a,b,", {{"a", "b", ""}}},
        {"a final LF adds no row", "a,b\n", {{"a", "b"}}},
        {"a single field with a final LF", "abc\n", {{"abc"}}},
        {"blank lines and leading blanks after a break vanish", "a,b\r\n\r\n  c", {{"a", "b"}, {"c"}}},
        {"blanks at the very start stay", "  a", {{"  a"}}},
        {"a single space gives no rows", " ", {}},
        {"an unclosed quote runs to the end", "a,\"bc", {{"a", "bc"}}},
        {"an empty text", "", {}},
        {"quotes open and close inside a field", "a\"b,c\"d", {{"ab,cd"}}},
        {"line breaks inside quotes are kept", "\"l1\nl2\",x\ny", {{"l1\nl2", "x"}, {"y"}}},
        {"CR alone ends a row", "a\rb", {{"a"}, {"b"}}},
        {"LF alone ends a row", "a\nb", {{"a"}, {"b"}}},
        {"a lone line break", "\n", {}},
        {"a final line break after a comma", "a,\n", {{"a", ""}}},
        {"an empty quoted last field", "a,\"\"", {{"a", ""}}},
        {"a quote as the very last character outside quotes", "a,b\"", {{"a", "b\""}}},
        {"a blank last character after a field", "a, ", {{"a", " "}}},
        {"a lone tab", "\t", {}},
        {"a text ending on a doubled quote inside quotes", "a,\"b\"\"", {{"a", "b\""}}},
        {"rows of different lengths", "a\nb,c,d\ne,f", {{"a"}, {"b", "c", "d"}, {"e", "f"}}},
        {"blanks later in a row stay", "a\n b c , d", {{"a"}, {"b c ", " d"}}},
        {"blanks inside quotes after a break stay", "a\n  \" b\"", {{"a"}, {" b"}}},
    };
    for (const auto& c : cases) expectParses(c);
}

TEST(ParseCSV, Utf8TextAndUnicodeBlanks) {
    // Blanks must be recognised as whole UTF-8 characters: a no-break space is C2 A0, so a stray
    // A0 is ordinary data. The literals with \xA0 are split before the b because a hex escape
    // would otherwise take the b as another digit.
    const ParseCase cases[] = {
        {"Japanese fields",
         "ヒント1,\"鍵は、箱の中\"\r\nヒント2,次へ",
         {{"ヒント1", "鍵は、箱の中"}, {"ヒント2", "次へ"}}},
        {"a multi-byte last character", "a,あ", {{"a", "あ"}}},
        {"an ideographic space inside a field stays", "全角　スペース", {{"全角　スペース"}}},
        {"Unicode spaces after a break are dropped",
         "a\n\u3000\u00A0\u2003\u2028\u2029\u0085\u200A\u205F\u202F\u1680b",
         {{"a"}, {"b"}}},
        {"a lone ideographic space gives no rows", "\u3000", {}},
        {"a lone no-break space gives no rows", "\u00A0", {}},
        // à is C3 A0 and ą is C4 85: their second bytes are not spaces.
        {"characters whose bytes look like spaces are kept", "a\nàą,\u00E0", {{"a"}, {"àą", "à"}}},
        {"a stray byte after a break is not a space",
         "a\n\xA0"
         "b",
         {{"a"},
          {"\xA0"
           "b"}}},
        {"a cut-off sequence at the end is kept", "a,\xE3\x81", {{"a", "\xE3\x81"}}},
        {"a quoted Japanese part with a doubled quote", "\"「鍵」\"\"だ\"\"\"", {{"「鍵」\"だ\""}}},
    };
    for (const auto& c : cases) expectParses(c);
}

TEST(ParseCSV, KeepsNoStateBetweenCalls) {
    // An unclosed quote in one text does not carry into the next.
    EXPECT_EQ(CSVReader::ParseCSV("\"open,"), (Rows{{"open,"}}));
    // Were the quote still open, the comma would count as text and the result would be the single
    // field "a,b".
    EXPECT_EQ(CSVReader::ParseCSV("a,b"), (Rows{{"a", "b"}}));
}

}  // namespace
