// What the autoplay runner looks at: objects by name or path suffix, the item box, the save.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {
class World;
class GameObject;
class PreferenceStore;
}  // namespace engine

// Objects named NAME, or whose path ends with NAME when it holds a "/", in scene order.
std::vector<engine::GameObject*> findObjects(engine::World& world, const std::string& name);
engine::Vec2 centreOf(const engine::GameObject& o);
// Why a tap on NAME cannot be delivered: no such object, inactive, off screen, or covered.
std::string describeTapFailure(engine::World& world, const std::string& name);

// The name of the item the item box has in focus, or "".
std::string focusedItemName(engine::World& world);
// The path of the item-box slot holding an item of that name, or "".
std::string slotOfItem(engine::World& world, const std::string& item);

// The stored stat word of an object in the save game, or "" when it has no row.
std::string readStat(const std::filesystem::path& dataDir, const std::string& name);

bool prefMatches(const engine::PreferenceStore& prefs, const std::string& key, const std::string& value);
std::string prefText(const engine::PreferenceStore& prefs, const std::string& key);
