#include "platform/settings.h"

#include <nlohmann/json.hpp>

namespace engine {

Result<void> Settings::loadJson(const std::string& text) {
    nlohmann::json j;
    // The parser's own message quotes the text it stopped in, which may be a key or an
    // address: only the place is reported.
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return Error{"settings", "at byte " + std::to_string(e.byte), "not valid JSON"};
    } catch (const nlohmann::json::exception&) {  // well formed, but a number out of range
        return Error{"settings", "", "not valid JSON (a number out of range)"};
    }
    if (!j.is_object()) return Error{"settings", "", "must be a JSON object of texts"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
        else if (it.value().is_number() || it.value().is_boolean()) values_[it.key()] = it.value().dump();
    }
    return {};
}

std::string Settings::get(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

}  // namespace engine
