/*
 * Walks the text once, one UTF-8 character at a time, switching between quoted and unquoted mode
 * and collecting fields into rows. charLength cuts out the next character and decode gives its
 * code point, which serves only to recognise white space. The last character takes a branch of its
 * own, since the main one looks a byte ahead.
 */
#include "data/csv_reader.h"

#include <string_view>

#include "platform/registry.h"

namespace {

// Stands for a stray byte, which isWhiteSpace must not match: a lone 0xA0 byte would otherwise
// pass for the space U+00A0.
constexpr char32_t notWhiteSpace = 0xFFFD;

// The byte length of the UTF-8 character at `at`; a stray or cut-off byte counts alone.
size_t charLength(std::string_view s, size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + len > s.size()) return 1;
    for (size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(s[at + k]) & 0xC0) != 0x80) return 1;
    return len;
}

char32_t decode(std::string_view ch) {
    const auto lead = static_cast<unsigned char>(ch[0]);
    if (ch.size() == 1) return lead < 0x80 ? lead : notWhiteSpace;
    // The mask leaves the lead byte's payload bits: for E3 80 80 it is 0x0F, so 3 is kept, and two
    // steps of six bits give 0x3000, the ideographic space.
    char32_t c = lead & (0x7F >> ch.size());
    for (size_t k = 1; k < ch.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(ch[k]) & 0x3F);
    return c;
}

// The white-space class of regular expressions: ASCII controls 9-13, and the Unicode spaces.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isLineBreak(std::string_view ch) { return ch == "\r" || ch == "\n"; }

}  // namespace

std::vector<std::vector<std::string>> CSVReader::ParseCSV(const std::string& src) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    ParsingMode mode = ParsingMode::OutQuote;
    bool skipBlanks = false;
    bool reachedLast = false;

    auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is emptied before the next field
        // uses it.
        field.clear();
    };
    auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
    };

    const std::string_view text(src);
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view ch = text.substr(at, charLength(text, at));
        const char32_t c = decode(ch);
        // After a line break, blank lines and indentation are passed over, so an empty line
        // between two rows makes no row.
        if (skipBlanks) {
            if (isWhiteSpace(c)) {
                at += ch.size();
                continue;
            }
            skipBlanks = false;
        }

        if (at + ch.size() == text.size()) {
            reachedLast = true;
            // The row is kept even when its quote is never closed.
            if (mode == ParsingMode::InQuote) {
                if (ch != "\"") field += ch;
                endRow();
            } else if (ch == ",") {
                // A comma at the very end opens one more, empty field: "a," gives a row of two.
                endField();
                endRow();
            } else if (isLineBreak(ch)) {
                if (!row.empty() || !field.empty()) endRow();
            } else if (!(isWhiteSpace(c) && row.empty() && field.empty())) {
                field += ch;
                endRow();
            }
            break;
        }

        const char next = text[at + ch.size()];
        if (mode == ParsingMode::InQuote) {
            // Must be tested before the closing quote, or the first half of a doubled quote would
            // end the quoted part.
            if (ch == "\"" && next == '"') {
                field += '"';
                at += 2;
            } else if (ch == "\"") {
                mode = ParsingMode::OutQuote;
                at += 1;
            } else {
                field += ch;
                at += ch.size();
            }
        } else if (ch == "\"") {
            mode = ParsingMode::InQuote;
            at += 1;
        } else if (ch == ",") {
            endField();
            at += 1;
        } else if (isLineBreak(ch)) {
            endRow();
            at += ch == "\r" && next == '\n' ? 2 : 1;
            skipBlanks = true;
        } else {
            field += ch;
            at += ch.size();
        }
    }
    // A text that ends inside quotes on a doubled quote still ends its row.
    if (!reachedLast && mode == ParsingMode::InQuote) endRow();
    return rows;
}

namespace {
const engine::ClassRegistration<CSVReader> reg("CSVReader", "Component");
}
