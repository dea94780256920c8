// What a browser page's test API reads of the running game: where the object a tap on NAME
// would reach is on the screen, and the save game as it is stored.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/math.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

// The object a tap on NAME (a name or path suffix) reaches, as autoplay's `tap` finds it: an
// active object of that name on the screen that is the front-most hit at its centre; null
// when none is (yet).
engine::GameObject* tapTarget(engine::World& world, const std::string& name);

// Where NAME is shown, in design pixels of the 640 x 1136 screen from its top-left corner:
// the object a tap reaches, or else the first active one of that name; none when no object
// of that name is active.
std::optional<engine::Rect> screenRectOf(engine::World& world, const std::string& name);

// The save in the data folder as stored, as JSON: {"items": [names in the item box, in the
// order the box is filled from the save], "scene": scene, "stats": {object: stat word}}.
// Without a save yet, no items and no stats.
std::string savedGameJson(const std::filesystem::path& dataDir, const std::string& scene);
