// The text tables checked against every text the player can meet: each one needs its
// Japanese, so that a Japanese player never reads a stray line of English.
#pragma once
#include <string>
#include <vector>

namespace engine {
class TextTable;
}

struct ShownText {
    std::string text;
    std::string where;  // for the report: the scene object, the master row or the code
};

// Whether a text is words the player reads, not a number or a sign alone ("1234", "★").
bool isWords(const std::string& text);

// A text without its Japanese, a row whose Japanese is empty, and a pattern row whose
// Japanese has no place for the part that is put in ("{}").
std::vector<std::string> checkTranslations(const engine::TextTable& table, const std::vector<ShownText>& texts);
