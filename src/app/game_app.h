// One run of the game: the services of the platform and a fresh engine that starts in the
// boot scene. A relaunch throws the engine away as a kill would and starts again with the
// same data folder.
#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/ad_config.h"
#include "platform/background.h"
#include "platform/log.h"
#include "platform/resource_bundle.h"
#include "platform/services.h"
#include "platform/world.h"

namespace engine {
class Settings;
class TextTable;
}  // namespace engine

class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Starts opening the pictures and scenes in the background, so that the window can be made
    // meanwhile (where there are threads); `prepare` takes them over.
    void openResourcesInBackground();
    // Opens the bundles and settings; false (with a message) when the game cannot start.
    bool prepare(std::string& error);
    void launch();
    void relaunch();
    void frame(double seconds);

    engine::World& world() { return *world_; }
    const AppOptions& options() const { return options_; }
    const std::shared_ptr<const engine::ResourceBundle>& resources() const { return resources_; }
    // The log is numbered from the process's first entry on, across relaunches, so a place
    // marked with `logSize` stays valid. `logSince` gives the entries of the current launch
    // numbered `from` and later, as far as the most recent ones are still kept.
    std::vector<std::string> logSince(size_t from) const;
    size_t logSize() const;
    // How many of the most recent entries are kept.
    static constexpr size_t kKeptLogEntries = 8192;

private:
    engine::Result<engine::ResourceBundle> openResources() const;

    AppOptions options_;
    engine::BackgroundResult<engine::Result<engine::ResourceBundle>> pendingResources_;
    std::shared_ptr<const engine::ResourceBundle> resources_;
    std::shared_ptr<engine::Settings> settings_;
    std::shared_ptr<const engine::TextTable> texts_;
    std::shared_ptr<engine::WallClock> clock_;
    engine::AdNetworkConfig adsConfig_;
    std::shared_ptr<engine::AudioBackend> audio_;
    std::shared_ptr<engine::SystemServices> system_;
    std::unique_ptr<engine::World> world_;
    mutable std::mutex logMutex_;
    engine::LogRing log_{kKeptLogEntries};
    size_t launchLogStart_ = 0;
};
