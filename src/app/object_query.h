// What the autoplay runner looks at: objects by name or path suffix, the item box, the save.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/sqlite_reader.h"

namespace engine {
class World;
class GameObject;
class PreferenceStore;
}  // namespace engine

// Objects named NAME, or whose path ends with NAME when it holds a "/", in scene order.
std::vector<engine::GameObject*> findObjects(engine::World& world, const std::string& name);
// Whether the object's path is SUFFIX or ends with "/" SUFFIX, without building the path.
bool pathEndsWith(const engine::GameObject& o, std::string_view suffix);
engine::Vec2 centreOf(const engine::GameObject& o);
// Why a tap on NAME cannot be delivered: no such object, inactive, off screen, or covered.
std::string describeTapFailure(engine::World& world, const std::string& name);

// The name of the item the item box has in focus, or "".
std::string focusedItemName(engine::World& world);
// The path of the item-box slot holding an item of that name, or "".
std::string slotOfItem(engine::World& world, const std::string& item);

// Stat words of the save game, read through one read-only connection that is opened on the
// first read and kept: every read is a read transaction of its own, so it sees whatever the
// game committed before it. A relaunch should `reset` it, as the process it stands for is gone.
class StatReader {
public:
    explicit StatReader(std::filesystem::path dataDir);

    // The stored stat word of an object, or "" when it has no row (or there is no save yet).
    std::string read(const std::string& name);
    void reset();

private:
    SqliteReader reader_;
};

bool prefMatches(const engine::PreferenceStore& prefs, const std::string& key, const std::string& value);
std::string prefText(const engine::PreferenceStore& prefs, const std::string& key);
