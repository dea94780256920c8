// How the ad network stand-in behaves: per ad format the chance that a request is filled, the
// seconds a load takes and the chances that a load or a show fails; the ad card's countdown and
// an optional self-close for long scripted runs. The defaults fill every request at once.
//
//   {"interstitial": {"fill": 0.8, "latency": 1.5, "loadFailure": 0.1, "showFailure": 0.05},
//    "rewarded": {...}, "banner": {"fill": 1, "latency": 0.5, "loadFailure": 0},
//    "countdownSeconds": 5, "autoCloseSeconds": 0}
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };

struct AdFormatConfig {
    double fill = 1;         // chance that a load finds an ad
    double latency = 0;      // seconds from a load request to its result
    double loadFailure = 0;  // chance that a load fails with a network error
    double showFailure = 0;  // chance that a show fails (full-screen formats only)
};

struct AdNetworkConfig {
    AdFormatConfig banner, interstitial, rewarded;
    double countdownSeconds = 5;  // length of a full-screen ad
    double autoCloseSeconds = 0;  // the card closes itself after this long; 0 = never

    const AdFormatConfig& format(AdFormat f) const;
};

// Reads a config text; on a mistake gives none and says what and where in `error`.
std::optional<AdNetworkConfig> parseAdNetworkConfig(const std::string& text, std::string* error);
// Reads a config file; an empty path gives the defaults.
std::optional<AdNetworkConfig> readAdNetworkConfig(const std::filesystem::path& file, std::string* error);

}  // namespace engine
