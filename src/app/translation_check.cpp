/*
 * Collects every problem in one pass over the table's rows and one over the shown texts, so a
 * single run reports them all.
 */
#include "app/translation_check.h"

#include <algorithm>

#include "platform/text_table.h"

bool isWords(const std::string& text) {
    // ASCII letters decide: "Stage 3" needs a row, while a text wholly in Japanese does not.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

std::vector<std::string> checkTranslations(const engine::TextTable& table, const std::vector<ShownText>& texts) {
    std::vector<std::string> problems;
    for (auto& [english, japanese] : table.rows()) {
        if (japanese.empty()) problems.push_back("text table: the Japanese of \"" + english + "\" is empty");
        // A pattern row with an empty Japanese is reported here as well, so it gives two problems.
        if (english.find("{}") != std::string::npos && japanese.find("{}") == std::string::npos)
            problems.push_back("text table: the Japanese of \"" + english + "\" has no \"{}\" for what is put in");
    }
    for (const ShownText& t : texts)
        if (isWords(t.text) && !table.japanese(t.text))
            problems.push_back(t.where + ": \"" + t.text + "\" has no Japanese in the text tables");
    return problems;
}
