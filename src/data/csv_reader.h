// The quoted-CSV parser for the hint and dialogue texts. Quotes may open and close anywhere
// in a field; a doubled quote inside quotes is one quote; a line break ends a row and the
// blanks that follow it are dropped. Texts are UTF-8 and characters are never split.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

class CSVReader : public engine::Component {
public:
    enum class ParsingMode { None, OutQuote, InQuote };

    // The rows of `src`, each a list of field texts in text order; rows may differ in length.
    static std::vector<std::vector<std::string>> ParseCSV(const std::string& src);
};
