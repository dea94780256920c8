// One run of the game: the services of the platform and a fresh engine that starts in the
// boot scene. A relaunch throws the engine away as a kill would and starts again with the
// same data folder.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/ad_config.h"
#include "platform/services.h"
#include "platform/world.h"

namespace engine {
class ResourceBundle;
class Settings;
}  // namespace engine

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Opens the bundles and settings; false (with a message) when the game cannot start.
    bool prepare(std::string& error);
    void launch();
    void relaunch();
    void frame(double seconds);

    engine::World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::shared_ptr<const engine::ResourceBundle>& resources() const { return resources_; }
    // Log entries written since the last launch.
    std::vector<std::string> logSince(size_t from) const;
    size_t logSize() const;

private:
    AppOptions options_;
    std::shared_ptr<const engine::ResourceBundle> resources_;
    std::shared_ptr<engine::Settings> settings_;
    std::shared_ptr<engine::WallClock> clock_;
    engine::AdNetworkConfig adsConfig_;
    std::shared_ptr<engine::AudioBackend> audio_;
    std::shared_ptr<engine::SystemServices> system_;
    std::unique_ptr<engine::World> world_;
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
};
