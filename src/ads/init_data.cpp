/*
 * Reads the server's JSON answer in two stages. FromJson only checks the shape and copies the
 * members as text; whether a text is a number is decided later, when AppInit calls the two parse
 * functions.
 */
#include "ads/init_data.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/number_chars.h"

namespace {

// A number or boolean in the JSON makes get throw, which FromJson turns into a failed read.
void member(const nlohmann::json& j, const char* name, std::optional<std::string>& out) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) out.reset();
    else out = it->get<std::string>();
}

}  // namespace

void from_json(const nlohmann::json& j, InitData& out) {
    member(j, "apply", out.apply);
    member(j, "tenjin", out.tenjin);
    member(j, "jisha_webview", out.jisha_webview);
    member(j, "pause_limit_secound", out.pause_limit_secound);
    member(j, "menu_limit_secound", out.menu_limit_secound);
    member(j, "menu_limit_count", out.menu_limit_count);
    member(j, "iriguti_limit_secound", out.iriguti_limit_secound);
    member(j, "ads_kidou", out.ads_kidou);
    member(j, "ads_restrant", out.ads_restrant);
    member(j, "ads_iriguti", out.ads_iriguti);
}

std::optional<InitData> InitData::FromJson(const std::string& body, std::string* why) {
    if (body.empty()) return InitData{};
    try {
        nlohmann::json j = nlohmann::json::parse(body);
        if (!j.is_object()) {
            if (why) *why = "the answer is not a JSON object";
            return std::nullopt;
        }
        // Calls from_json above, so its type errors reach the same handler as syntax errors.
        return j.get<InitData>();
    } catch (const nlohmann::json::exception& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

std::optional<float> ParseDecimal(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    float value = 0;
    const char* end = text->data() + text->size();
    auto [stop, ec] = engine::fromChars(text->data(), end, value);
    // The whole text must be consumed: "10.0s" stops at the "s" and is refused.
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> ParseInteger(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [stop, ec] = std::from_chars(text->data(), end, value);
    // "3.5" stops at the point, leaving text over, so it gives no value rather than 3.
    if (ec != std::errc() || stop != end) return std::nullopt;
    return value;
}
