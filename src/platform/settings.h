// The app's configuration values (addresses, identifiers, keys), read from the settings
// text shipped with the game and overridden by the command line. Values never appear in a log.
#pragma once
#include <map>
#include <string>

#include "platform/error.h"

namespace engine {

class Settings {
public:
    // Reads a JSON object of texts; a malformed text leaves the current values and reports why.
    Result<void> loadJson(const std::string& text);
    std::string get(const std::string& key, const std::string& def = "") const;
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace engine
