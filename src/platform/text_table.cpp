/*
 * Fills the English-to-Japanese table from JSON and looks texts up in it, an exact row first and
 * then the patterns in the order they were added. A text on its way to the player goes from
 * shownText through PlayerTexts::shown to TextTable::japanese, and comes back in English where a
 * table or a row is absent. Code texts register separately: each constructor appends its pointer
 * to one shared list, which CodeText::all hands out.
 */
#include "platform/text_table.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/resource_bundle.h"
#include "platform/services.h"

namespace engine {
namespace {

constexpr std::string_view kSlot = "{}";

// A static inside a function is built on first use, so CodeText constants in other source files
// can register during start-up whatever order those files are initialised in.
std::vector<const char*>& codeTexts() {
    static std::vector<const char*> all;
    return all;
}

}  // namespace

Result<void> TextTable::add(std::string_view json, const std::string& source) {
    auto fault = [&](std::string cause) { return Error{"text table", source, std::move(cause)}; };
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // turns into an error.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fault("not a JSON object of texts");
    for (auto& [english, value] : j.items()) {
        if (!value.is_string()) return fault("\"" + english + "\" has no Japanese text");
        auto [at, fresh] = rows_.emplace(english, value.get<std::string>());
        if (!fresh) return fault("\"" + english + "\" is already in another table");
        const std::size_t slot = english.find(kSlot);
        if (slot == std::string::npos) continue;
        // With nothing around the slot, the part would equal the whole text and japanese() would
        // call itself on it without end. Other patterns leave a shorter part each time.
        if (english.size() == kSlot.size()) return fault("a row of \"{}\" alone would stand for every text");
        patterns_.push_back({english.substr(0, slot), english.substr(slot + kSlot.size()), at->second});
    }
    return {};
}

std::optional<std::string> TextTable::japanese(std::string_view english) const {
    if (auto it = rows_.find(english); it != rows_.end()) return it->second;
    for (const Pattern& p : patterns_) {
        // The length test keeps the two ends from overlapping: "abc" starts with "ab" and ends
        // with "bc", but its 3 characters are fewer than the 4 needed.
        if (english.size() < p.before.size() + p.after.size() || !english.starts_with(p.before) ||
            !english.ends_with(p.after))
            continue;
        std::string_view part = english.substr(p.before.size(), english.size() - p.before.size() - p.after.size());
        std::string out = p.japanese;
        const std::size_t slot = out.find(kSlot);
        if (slot == std::string::npos) return out;
        // A part without a Japanese row, such as a number, goes in as it is.
        out.replace(slot, kSlot.size(), japanese(part).value_or(std::string(part)));
        return out;
    }
    return std::nullopt;
}

std::shared_ptr<const TextTable> loadTextTables(const ResourceBundle& bundle) {
    auto table = std::make_shared<TextTable>();
    for (const std::string& name : bundle.names()) {
        if (!name.starts_with("text/")) continue;
        auto json = bundle.text(name);
        if (!json) Log::write("text table \"" + name + "\" cannot be read");
        else if (auto added = table->add(*json, name); !added) Log::write(added.error().message());
    }
    return table;
}

std::string PlayerTexts::shown(std::string_view english) const {
    if (language_ == Language::English || !table_) return std::string(english);
    return table_->japanese(english).value_or(std::string(english));
}

std::string shownText(const Services& services, std::string_view english) {
    return services.texts ? services.texts->shown(english) : std::string(english);
}

CodeText::CodeText(const char* english) : english_(english) { codeTexts().push_back(english); }

std::string CodeText::with(std::string_view part) const {
    std::string out = english_;
    if (std::size_t slot = out.find(kSlot); slot != std::string::npos) out.replace(slot, kSlot.size(), part);
    return out;
}

const std::vector<const char*>& CodeText::all() { return codeTexts(); }

}  // namespace engine
