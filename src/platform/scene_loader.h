// Builds scene objects from a scene or template file (JSON):
//
//   { "objects": [ { "name": "UI", "active": true, "stretch": true,
//                    "rect": { "pos": [0, 0], "size": [640, 1136], "anchorMin": [0.5, 0.5],
//                              "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "scale": [1, 1], "rot": 0 },
//                    "components": [ { "type": "Image", "sprite": "bg_title", "color": "#ffffff" } ],
//                    "children": [ ... ],
//                    "include": "Game_A" } ] }
//
// "include" appends the objects of another file as children. Objects nest at most 64 levels. Component fields are set
// by the names their classes register. Every fault names the file and the place; an unreadable file builds nothing, an
// unknown field or component is reported and skipped.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/field_codec.h"
#include "platform/value.h"

namespace engine {

class World;
class GameObject;
class Component;

// What a scene's installer publishes under binding names before any component starts.
class Bindings {
public:
    void bind(const std::string& name, Value v);
    const Value* find(const std::string& name) const;
    const std::vector<std::pair<std::string, Value>>& all() const { return entries_; }

private:
    std::vector<std::pair<std::string, Value>> entries_;
};

// A component that fills the bindings of its scene (the scene's composition step).
class SceneInstaller {
public:
    virtual ~SceneInstaller() = default;
    virtual void InstallBindings(Bindings& bindings) = 0;
};

struct BuiltScene {
    bool ok = false;
    std::vector<std::shared_ptr<GameObject>> roots;
    std::vector<Error> errors;
};

class SceneLoader {
public:
    explicit SceneLoader(World& world) : world_(world) {}
    BuiltScene build(const std::string& name, const std::string& text);
    // Runs the installers of the built objects, then fills every injected field from their bindings.
    void install(BuiltScene& scene);

private:
    // How deep the object being built sits: files included on the way, and levels of objects.
    struct Depth {
        int includes = 0;
        int objects = 0;
    };
    bool buildObjects(const nlohmann::json& list, GameObject* parent, std::vector<std::shared_ptr<GameObject>>* roots,
                      const std::string& file, Depth depth);
    void buildObject(const nlohmann::json& j, GameObject* parent, std::vector<std::shared_ptr<GameObject>>* roots,
                     const std::string& file, Depth depth);
    void applyRect(GameObject& o, const nlohmann::json& j, const std::string& file);
    void addComponent(GameObject& o, const nlohmann::json& j, const std::string& file);
    GameObject* resolve(const std::string& path, GameObject* from) const;

    World& world_;
    LoadContext ctx_;
    std::vector<std::shared_ptr<GameObject>>* roots_ = nullptr;
    std::vector<Error> fatal_;
    int includes_ = 0;  // files included so far by this scene
};

}  // namespace engine
