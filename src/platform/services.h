// The platform services a world is given by the app (or a test): each one a backend behind
// an interface, so the game asks for a feature and never knows what serves it.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/math.h"

namespace engine {

class PreferenceStore;
class ResourceBundle;
class HttpClient;
class Settings;
class AudioBackend;
class SystemServices;
class AdNetwork;
class PlayerTexts;

// The local wall clock. Headless runs use a simulated clock that starts at a fixed instant
// and advances with the frames.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime now() const = 0;
    virtual void advance(double /*seconds*/) {}
};

// Where scene and template files come from, by name ("Game", "Tutorial").
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::optional<std::string> sceneText(const std::string& name) const = 0;
};

struct Services {
    std::shared_ptr<WallClock> clock;
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<SceneSource> scenes;
    std::shared_ptr<HttpClient> http;
    std::shared_ptr<Settings> settings;
    std::shared_ptr<const ResourceBundle> resources;  // "myresources", opened by the app
    std::shared_ptr<AudioBackend> audio;              // music and effect channels
    std::shared_ptr<SystemServices> system;  // browser, mail, share sheet, store review, language, reachability
    std::shared_ptr<AdNetwork> ads;          // the ad network
    std::shared_ptr<PlayerTexts> texts;      // the texts in the player's language; none: as written
    std::filesystem::path dataDir;           // the save game lives here
    std::filesystem::path streamingAssets;   // read-only bundles built with the game
    bool headless = true;
    bool printLog = true;  // debug builds print the log unless a run asks for quiet
};

}  // namespace engine
