#include "platform/settings.h"

#include <nlohmann/json.hpp>

namespace engine {

bool Settings::loadJson(const std::string& text, std::string* error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number out of range
        if (error) *error = std::string("settings are not valid JSON: ") + e.what();
        return false;
    }
    if (!j.is_object()) {
        if (error) *error = "settings must be a JSON object of texts";
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string()) values_[it.key()] = it.value().get<std::string>();
        else if (it.value().is_number() || it.value().is_boolean()) values_[it.key()] = it.value().dump();
    }
    return true;
}

std::string Settings::get(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

}  // namespace engine
