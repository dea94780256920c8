// Breaks a text into lines that fit a width. The text is cut into pieces a line may not split
// (a word and the space after it, in Latin writing); the lines are then chosen so that none is
// left far shorter than the others: as few lines as a greedy fill would need, with their
// lengths as even as those lines allow, so a short last word is never left alone below.
//
// How a text is cut into pieces depends on its writing system; each one has its own rules,
// and a writing system added later brings its own rules and face without changing the rest.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class WritingSystem { Latin, Japanese };

// Japanese as soon as the text holds a kana or a CJK ideograph or punctuation mark.
WritingSystem writingSystemOf(std::string_view text);

// One unbreakable run of a paragraph: `text` is what stays on the line, `glue` what is drawn
// only when the line goes on after it (a word's trailing space).
struct TextPiece {
    std::string text;
    std::string glue;
};

class LineBreakRules {
public:
    virtual ~LineBreakRules() = default;
    // Cuts one paragraph (no line feeds) into pieces; joined again they give the paragraph.
    virtual std::vector<TextPiece> pieces(std::string_view paragraph) const = 0;
};

// Latin writing: lines break after spaces and after hyphens.
class LatinLineBreaks final : public LineBreakRules {
public:
    std::vector<TextPiece> pieces(std::string_view paragraph) const override;
};

// Japanese writing: a line may break between any two Japanese characters, except that closing
// marks, the full stop and comma and the small kana never start a line and opening brackets
// never end one; a run of Latin letters inside stays one word, broken only at its spaces.
class JapaneseLineBreaks final : public LineBreakRules {
public:
    std::vector<TextPiece> pieces(std::string_view paragraph) const override;
};

const LineBreakRules& lineBreakRulesFor(WritingSystem ws);

// The width of a run of text, in the same unit as the width it must fit.
using MeasureText = std::function<int(std::string_view)>;

// The lines of `text` within `maxWidth`: each line feed starts a new paragraph; a piece wider
// than the whole width is cut between its characters rather than drawn over the edge.
std::vector<std::string> breakLines(std::string_view text, int maxWidth, const MeasureText& measure,
                                    const LineBreakRules& rules);

}  // namespace engine
