// The own server's answer to the install report. Every member is a JSON text; a member that
// is missing (or null) has no value, so it is unequal to "1" and does not read as a number.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

struct InitData {
    std::optional<std::string> apply;
    std::optional<std::string> tenjin;
    std::optional<std::string> jisha_webview;
    std::optional<std::string> pause_limit_secound;
    std::optional<std::string> menu_limit_secound;
    std::optional<std::string> menu_limit_count;
    std::optional<std::string> iriguti_limit_secound;
    std::optional<std::string> ads_kidou;
    std::optional<std::string> ads_restrant;
    std::optional<std::string> ads_iriguti;

    // The body as a record. An empty body is an empty record; a body that is not a JSON object,
    // or a member that is neither a text nor null, gives none and the reason in `why`.
    static std::optional<InitData> FromJson(const std::string& body, std::string* why);
};

// Throws nlohmann::json::type_error for a member of another type.
void from_json(const nlohmann::json& j, InitData& out);

// A member as a decimal number ("10.0", "7"); none when it is missing or not a finite number.
std::optional<float> ParseDecimal(const std::optional<std::string>& text);
// A member as a whole number ("3", "-1"); none when it is missing, has a decimal point or is out of range.
std::optional<int> ParseInteger(const std::optional<std::string>& text);
