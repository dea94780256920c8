// The scene loader on any text: a clear error or a scene, never a crash. The text is also
// offered as an included file, so includes and references are reached.
#include <cstddef>
#include <cstdint>
#include <string>

#include <filesystem>

#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/scene_loader.h"
#include "platform/world.h"

namespace {
class OneScene : public engine::SceneSource {
public:
    std::string text;
    std::optional<std::string> sceneText(const std::string&) const override { return text; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Log::setPrinting(false);
        return true;
    }();
    (void)quiet;
    auto scenes = std::make_shared<OneScene>();
    scenes->text.assign(reinterpret_cast<const char*>(data), size);
    // The services a running game has, so that the components a scene names can start.
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / "villa-fuzz-scenes";
        std::filesystem::create_directories(f);
        return f;
    }();
    engine::Services services;
    services.scenes = scenes;
    services.prefs = std::make_shared<engine::PreferenceStore>(folder / "preferences.json");
    engine::World world(services);
    world.loadScene("Fuzz");
    world.frame(1.0 / 60.0, 1.0 / 60.0);
    world.frame(1.0 / 60.0, 1.0 / 60.0);
    return 0;
}
