/*
 * Turns the ad settings from JSON into an AdNetworkConfig and refuses the whole text at the first
 * mistake. The helpers throw a Problem holding the message, and parseAdNetworkConfig catches it
 * and hands it back through `error`, so no Problem leaves this code. Keys left out keep the
 * defaults of the config structs. readAdNetworkConfig adds the file handling and puts the file's
 * name in front of the message.
 */
#include "platform/ad_config.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

const AdFormatConfig& AdNetworkConfig::format(AdFormat f) const {
    switch (f) {
        case AdFormat::Banner: return banner;
        case AdFormat::Interstitial: return interstitial;
        case AdFormat::Rewarded: return rewarded;
    }
    // Reached only by a value outside the enum.
    return banner;
}

namespace {

struct Problem {
    std::string text;
};

// Both bounds are allowed. `where` is the path of the key, so a fill of 1.2 for rewarded ads
// reads: "rewarded.fill" must be between 0 and 1.
double number(const nlohmann::json& j, const std::string& where, double min, double max) {
    if (!j.is_number()) throw Problem{"\"" + where + "\" must be a number"};
    double v = j.get<double>();
    // Written as a negated range test so that a NaN, which fails every comparison, is refused as
    // well.
    if (!(v >= min && v <= max)) {
        std::ostringstream s;
        s << "\"" << where << "\" must be between " << min << " and " << max;
        throw Problem{s.str()};
    }
    return v;
}

constexpr double kLongest = 3600;  // an hour: anything longer is a typo, not a test

// Overwrites only the fields whose keys are present. An unknown key is an error, since a misspelt
// one would otherwise leave its default in force unnoticed.
void readFormat(const nlohmann::json& j, const std::string& name, bool fullScreen, AdFormatConfig& out) {
    if (!j.is_object()) throw Problem{"\"" + name + "\" must be an object"};
    for (auto& [key, value] : j.items()) {
        const std::string where = name + "." + key;
        if (key == "fill") out.fill = number(value, where, 0, 1);
        else if (key == "latency") out.latency = number(value, where, 0, kLongest);
        else if (key == "loadFailure") out.loadFailure = number(value, where, 0, 1);
        else if (key == "showFailure" && fullScreen) out.showFailure = number(value, where, 0, 1);
        else if (key == "showFailure") throw Problem{"\"" + where + "\": banners have no show failures"};
        else throw Problem{"unknown key \"" + key + "\" in \"" + name + "\""};
    }
}

}  // namespace

// `error` may be null and is written only on failure. Settings read before the mistake are dropped
// with `c`, so a caller never gets a half-filled config.
std::optional<AdNetworkConfig> parseAdNetworkConfig(const std::string& text, std::string* error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // bad syntax, or a number out of range
        if (error) *error = std::string("not valid JSON: ") + e.what();
        return std::nullopt;
    }
    AdNetworkConfig c;
    try {
        if (!j.is_object()) throw Problem{"the settings must be a JSON object"};
        for (auto& [key, value] : j.items()) {
            if (key == "banner") readFormat(value, key, false, c.banner);
            else if (key == "interstitial") readFormat(value, key, true, c.interstitial);
            else if (key == "rewarded") readFormat(value, key, true, c.rewarded);
            else if (key == "countdownSeconds") c.countdownSeconds = number(value, key, 0, kLongest);
            else if (key == "autoCloseSeconds") c.autoCloseSeconds = number(value, key, 0, kLongest);
            else throw Problem{"unknown key \"" + key + "\""};
        }
    } catch (const Problem& p) {
        if (error) *error = p.text;
        return std::nullopt;
    }
    return c;
}

std::optional<AdNetworkConfig> readAdNetworkConfig(const std::filesystem::path& file, std::string* error) {
    if (file.empty()) return AdNetworkConfig{};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "ad settings " + file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Collected in a local string so that the file's name can be put before it, and so that
    // parsing does not depend on the caller asking for a message.
    std::string why;
    auto c = parseAdNetworkConfig(ss.str(), &why);
    if (!c && error) *error = "ad settings " + file.string() + ": " + why;
    return c;
}

}  // namespace engine
