#include "platform/text_layout.h"

#include <cstdint>
#include <limits>

namespace engine {
namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

char32_t decodeAt(std::string_view s, std::size_t at, std::size_t len) {
    auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[at + i])); };
    if (at + len > s.size()) return 0xFFFD;
    switch (len) {
        case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
        default: return b(0);
    }
}

bool isJapanese(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, hiragana, katakana
           (c >= 0x3400 && c <= 0x9FFF) ||  // ideographs
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF);    // full- and half-width forms
}

// Marks that may not start a line: closing brackets and quotes, the full stop, comma and
// middle dot, the iteration and length marks, and the small kana.
constexpr std::u32string_view kNoLineStart =
    U"、。，．・：；？！…‥ー〜ゝゞヽヾ々"
    U"」』）】〕〉》］｝”’)]}!?.,:;"
    U"ぁぃぅぇぉっゃゅょゎゕゖ"
    U"ァィゥェォッャュョヮヵヶ";
// Marks that may not end a line: opening brackets and quotes.
constexpr std::u32string_view kNoLineEnd = U"「『（【〔〈《［｛“‘([{";

// Cuts a piece that is wider than the line between its characters, each part as long as fits.
void cutToWidth(const TextPiece& piece, int maxWidth, const MeasureText& measure, std::vector<TextPiece>& out) {
    std::string_view rest = piece.text;
    while (!rest.empty()) {
        std::size_t take = sequenceLength(static_cast<unsigned char>(rest[0]));
        for (std::size_t next = take; next < rest.size();) {
            std::size_t len = sequenceLength(static_cast<unsigned char>(rest[next]));
            if (measure(rest.substr(0, next + len)) > maxWidth) break;
            next += len;
            take = next;
        }
        take = std::min(take, rest.size());
        out.push_back({std::string(rest.substr(0, take)), ""});
        rest.remove_prefix(take);
    }
    out.back().glue = piece.glue;
}

void breakParagraph(std::string_view paragraph, int maxWidth, const MeasureText& measure, const LineBreakRules& rules,
                    std::vector<std::string>& lines) {
    std::vector<TextPiece> pieces;
    for (auto& p : rules.pieces(paragraph)) {
        if (measure(p.text) > maxWidth) cutToWidth(p, maxWidth, measure, pieces);
        else pieces.push_back(std::move(p));
    }
    if (pieces.empty()) {
        lines.emplace_back();
        return;
    }
    const std::size_t n = pieces.size();
    auto lineText = [&](std::size_t from, std::size_t to) {
        std::string s;
        for (std::size_t k = from; k < to; ++k) {
            s += pieces[k].text;
            if (k + 1 < to) s += pieces[k].glue;
        }
        return s;
    };
    // best[j]: the fewest lines for the first j pieces, then the least squared slack over
    // all of them, the last line included, which is what evens the lines out.
    struct Best {
        std::size_t lines = std::numeric_limits<std::size_t>::max();
        double cost = 0;
        std::size_t from = 0;
    };
    std::vector<Best> best(n + 1);
    best[0].lines = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (best[i].lines == std::numeric_limits<std::size_t>::max()) continue;
        for (std::size_t j = i + 1; j <= n; ++j) {
            const int w = measure(lineText(i, j));
            if (w > maxWidth && j > i + 1) break;
            const double slack = static_cast<double>(maxWidth - w);
            Best candidate{best[i].lines + 1, best[i].cost + slack * slack, i};
            Best& b = best[j];
            if (candidate.lines < b.lines || (candidate.lines == b.lines && candidate.cost < b.cost)) b = candidate;
        }
    }
    std::vector<std::string> reversed;
    for (std::size_t j = n; j > 0; j = best[j].from) reversed.push_back(lineText(best[j].from, j));
    lines.insert(lines.end(), reversed.rbegin(), reversed.rend());
}

}  // namespace

WritingSystem writingSystemOf(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = sequenceLength(static_cast<unsigned char>(text[i]));
        if (len > 1 && isJapanese(decodeAt(text, i, len))) return WritingSystem::Japanese;
        i += len;
    }
    return WritingSystem::Latin;
}

std::vector<TextPiece> LatinLineBreaks::pieces(std::string_view paragraph) const {
    std::vector<TextPiece> out;
    std::size_t i = 0;
    // Spaces before the first word stay with it: they were written to indent it.
    while (i < paragraph.size() && paragraph[i] == ' ') ++i;
    std::size_t start = 0;
    while (i < paragraph.size()) {
        std::size_t end = i;
        while (end < paragraph.size() && paragraph[end] != ' ') {
            ++end;
            // "sea-shell" may break after its hyphen; a lone "-" or "--" stays a word.
            if (paragraph[end - 1] == '-' && end - 1 > i && end < paragraph.size() && paragraph[end] != ' ' &&
                paragraph[end] != '-')
                break;
        }
        std::size_t glueEnd = end;
        while (glueEnd < paragraph.size() && paragraph[glueEnd] == ' ') ++glueEnd;
        out.push_back(
            {std::string(paragraph.substr(start, end - start)), std::string(paragraph.substr(end, glueEnd - end))});
        start = i = glueEnd;
    }
    return out;
}

std::vector<TextPiece> JapaneseLineBreaks::pieces(std::string_view paragraph) const {
    std::vector<TextPiece> out;
    bool joinNext = false;  // the last piece ended with a mark that may not end a line
    for (std::size_t i = 0; i < paragraph.size();) {
        const std::size_t len = sequenceLength(static_cast<unsigned char>(paragraph[i]));
        const char32_t c = decodeAt(paragraph, i, len);
        // The next unit: one Japanese character, or a run of anything else up to a space or
        // a Japanese character, with the spaces after it as its glue.
        std::size_t end = i + len;
        if (!isJapanese(c) && c != ' ')
            while (end < paragraph.size()) {
                const std::size_t l = sequenceLength(static_cast<unsigned char>(paragraph[end]));
                const char32_t d = decodeAt(paragraph, end, l);
                if (d == ' ' || isJapanese(d)) break;
                end += l;
            }
        std::size_t glueEnd = end;
        while (glueEnd < paragraph.size() && paragraph[glueEnd] == ' ') ++glueEnd;
        std::string text(paragraph.substr(i, end - i)), glue(paragraph.substr(end, glueEnd - end));
        const bool noStart = kNoLineStart.find(c) != std::u32string_view::npos;
        if (!out.empty() && (joinNext || noStart)) {
            out.back().text += out.back().glue + text;
            out.back().glue = glue;
        } else {
            out.push_back({std::move(text), std::move(glue)});
        }
        // A mark that may not end a line holds on to what follows, unless spaces part them.
        joinNext = glue.empty() && end - i == len && kNoLineEnd.find(c) != std::u32string_view::npos;
        i = glueEnd;
    }
    return out;
}

const LineBreakRules& lineBreakRulesFor(WritingSystem ws) {
    static const LatinLineBreaks latin;
    static const JapaneseLineBreaks japanese;
    if (ws == WritingSystem::Japanese) return japanese;
    return latin;
}

std::vector<std::string> breakLines(std::string_view text, int maxWidth, const MeasureText& measure,
                                    const LineBreakRules& rules) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t nl = text.find('\n', start);
        breakParagraph(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), maxWidth,
                       measure, rules, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
