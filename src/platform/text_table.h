// The game's texts in the languages it ships. Every text is written in English where it
// stands (the scenes, the master data, the code); the tables beside the master data give each
// one its Japanese, keyed by the English, so the scenes and the master data keep their files
// as they are and a text without its row is found by the content check.
//
// A row whose English holds "{}" is a pattern for a text put together at run time ("The ad
// ends in {}"): the part that stands in for "{}" is looked up in its turn, and the Japanese
// row puts it where its own "{}" stands.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/language.h"

namespace engine {

class ResourceBundle;

class TextTable {
public:
    // Adds the rows of one table: a JSON object from English to Japanese. An error naming
    // `source` for text that is no such object, a value that is no text, or a row that an
    // earlier table already has; the rows before the fault are kept.
    Result<void> add(std::string_view json, const std::string& source);

    // The Japanese of a text, a pattern's included; nullopt where no row gives one.
    std::optional<std::string> japanese(std::string_view english) const;
    const std::map<std::string, std::string, std::less<>>& rows() const { return rows_; }

private:
    struct Pattern {
        std::string before, after;  // the English around "{}"
        std::string japanese;
    };
    std::map<std::string, std::string, std::less<>> rows_;
    std::vector<Pattern> patterns_;
};

// The tables a bundle carries ("text/…"). Faults are logged and the rest is used: a text
// whose row is lost is shown in English, never as a blank.
std::shared_ptr<const TextTable> loadTextTables(const ResourceBundle& bundle);

// What the player reads: every text the game draws passes through here on its way to the
// screen, so a change of language shows at once on everything visible.
class PlayerTexts {
public:
    PlayerTexts(std::shared_ptr<const TextTable> table, Language language)
        : table_(std::move(table)), language_(language) {}

    Language language() const { return language_; }
    void setLanguage(Language language) { language_ = language; }
    // The text as the player reads it in the chosen language.
    std::string shown(std::string_view english) const;

private:
    std::shared_ptr<const TextTable> table_;
    Language language_;
};

struct Services;
// `english` as the player of these services reads it.
std::string shownText(const Services& services, std::string_view english);

// A text the code itself shows (a toast, a sheet's button), declared once where it is used,
// so that the content check can find its row: `const CodeText kLocked("It's locked.");`.
class CodeText {
public:
    explicit CodeText(const char* english);
    const char* c_str() const { return english_; }
    operator std::string() const { return english_; }
    // A pattern's English with `part` where its "{}" stands.
    std::string with(std::string_view part) const;
    // Every code text of the program.
    static const std::vector<const char*>& all();

private:
    const char* english_;
};

}  // namespace engine
