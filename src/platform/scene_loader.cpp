/*
 * Turns scene JSON into a tree of game objects with their components, then fills injected fields
 * from what the scene's installers publish. build() parses the text and descends through children
 * and included files, linking each object before loading its parts, and runs deferred work once
 * the tree stands. Faults in the structure go to one list and faults in fields to the load
 * context; a completed build reports both. install() is a separate, later step that works on the
 * built roots.
 */
#include "platform/scene_loader.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace engine {

// Binding a name again replaces its value, so names stay unique and the last call wins.
void Bindings::bind(const std::string& name, Value v) {
    for (auto& e : entries_)
        if (e.first == name) {
            e.second = std::move(v);
            return;
        }
    entries_.emplace_back(name, std::move(v));
}

// The pointer leads into the entries list, so a later bind() may invalidate it.
const Value* Bindings::find(const std::string& name) const {
    for (auto& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

namespace {
// Ends include cycles: a file whose top object includes itself is loaded 16 times below the scene,
// and the next include is refused.
constexpr int kMaxIncludeDepth = 16;
// Levels of objects below a scene's top, included files counted in. Everything that walks
// the tree (paths, activation, drawing, hit tests, destruction) recurses once a level, so
// this bound is what keeps a hostile file from running the stack out.
constexpr int kMaxObjectDepth = 64;
// Files one scene may include in all. Shallow includes that each include the same file twice
// grow twice as large with every level; this keeps such a file a quick error.
constexpr int kMaxIncludes = 256;

std::string where(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// A fault at `place` in `file`; the text reads "file: place: cause", as the scene's author looks for it.
Error at(const std::string& file, const std::string& place, std::string cause) {
    return {"", file + ": " + place, std::move(cause)};
}

bool parse(const std::string& file, const std::string& text, nlohmann::json& out, std::vector<Error>& errors) {
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1 and where() from 0, hence the subtraction; a count of 0
        // must stay 0, as it would wrap around.
        errors.push_back(
            at(file, where(text, e.byte == 0 ? 0 : e.byte - 1), std::string("not valid JSON (") + e.what() + ")"));
        return false;
    } catch (const nlohmann::json::exception& e) {  // well formed, but a number out of range
        errors.push_back({"", file, std::string("not valid JSON (") + e.what() + ")"});
        return false;
    }
    // The order of the tests matters: indexing a value that is neither an object nor null throws,
    // and indexing a missing key would insert it.
    if (!out.is_object() || !out.contains("objects") || !out["objects"].is_array()) {
        errors.push_back({"", file, "expected an object with a list \"objects\""});
        return false;
    }
    return true;
}
}  // namespace

// `ok` means that the tree was built, not that it is free of faults: a scene with an unknown field
// still returns true along with its errors. It stays false when the text cannot be parsed or a
// JSON exception breaks off the build, and then no roots are returned.
BuiltScene SceneLoader::build(const std::string& name, const std::string& text) {
    BuiltScene out;
    ctx_ = {};
    ctx_.file = name;
    ctx_.resolve = [this](const std::string& path, GameObject* from) { return resolve(path, from); };
    // Lets resolve() search the roots of the scene under construction for absolute paths.
    roots_ = &out.roots;
    nlohmann::json j;
    if (!parse(name, text, j, fatal_)) {
        out.errors = fatal_;
        return out;
    }
    try {
        buildObjects(j["objects"], nullptr, &out.roots, name, {0, 0});
    } catch (const nlohmann::json::exception& e) {
        out.errors = fatal_;
        out.errors.push_back({"", name, std::string("cannot be read: ") + e.what()});
        out.roots.clear();
        return out;
    }
    // Runs only when all objects exist, so a path looked up now can also reach an object that
    // stands later in the file or in an included one. Errors are gathered afterwards to take in
    // any that these actions report.
    for (auto& d : ctx_.deferred) d();
    ctx_.deferred.clear();
    out.errors = fatal_;
    out.errors.insert(out.errors.end(), ctx_.errors.begin(), ctx_.errors.end());
    out.ok = true;
    return out;
}

bool SceneLoader::buildObjects(const nlohmann::json& list, GameObject* parent,
                               std::vector<std::shared_ptr<GameObject>>* roots, const std::string& file, Depth depth) {
    for (auto& j : list) {
        if (!j.is_object()) {
            fatal_.push_back(at(file, (parent ? parent->path() : std::string("objects")),
                                "every entry of a list of objects must be an object"));
            // Only the faulty entry is dropped; its siblings are still built.
            continue;
        }
        buildObject(j, parent, roots, file, depth);
    }
    return true;
}

// Builds one object and everything below it. Most faults are recorded and only the faulty part is
// left out, so one load can report many of them. Included objects come after the object's own
// children.
void SceneLoader::buildObject(const nlohmann::json& j, GameObject* parent,
                              std::vector<std::shared_ptr<GameObject>>* roots, const std::string& file, Depth depth) {
    // A scene's top objects are at level 0, so levels 0 to 63 are built and level 64 is refused.
    if (depth.objects >= kMaxObjectDepth) {
        fatal_.push_back(at(file, (parent ? parent->path() : std::string("objects")),
                            "objects nest more than " + std::to_string(kMaxObjectDepth) + " levels deep"));
        return;
    }
    std::string name = "GameObject";
    if (j.contains("name")) {
        if (j["name"].is_string()) name = j["name"].get<std::string>();
        else
            fatal_.push_back(
                {"", file, (parent ? parent->path() + "/" : std::string()) + "an object's \"name\" must be a text"});
    }
    auto obj = std::make_shared<GameObject>(world_, name);
    obj->sceneGeneration_ = 0;
    // Linked before anything else is loaded, because path() needs the parent to give the full
    // place for error messages. The parent's list, or the list of roots, keeps the object alive
    // after this function returns.
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
    } else {
        roots->push_back(obj);
    }
    std::string place = obj->path();
    if (j.contains("active")) {
        if (j["active"].is_boolean()) obj->activeSelf_ = j["active"].get<bool>();
        else fatal_.push_back(at(file, place, "\"active\" must be true or false"));
    }
    // Applied before "rect", so the values given there have the last word over the stretching.
    if (j.contains("stretch")) {
        if (!j["stretch"].is_boolean()) fatal_.push_back(at(file, place, "\"stretch\" must be true or false"));
        else if (j["stretch"].get<bool>()) obj->stretchToFill();
    }
    if (j.contains("rect")) applyRect(*obj, j["rect"], file);
    if (j.contains("components")) {
        if (!j["components"].is_array()) fatal_.push_back(at(file, place, "\"components\" must be a list"));
        else
            for (auto& c : j["components"]) addComponent(*obj, c, file);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fatal_.push_back(at(file, place, "\"children\" must be a list"));
        else buildObjects(j["children"], obj.get(), roots, file, {depth.includes, depth.objects + 1});
    }
    if (j.contains("include")) {
        if (!j["include"].is_string()) {
            fatal_.push_back(at(file, place, "\"include\" must be the name of a file"));
            return;
        }
        std::string inc = j["include"].get<std::string>();
        if (depth.includes >= kMaxIncludeDepth) {
            fatal_.push_back(at(file, place, "includes nest too deeply at \"" + inc + "\""));
            return;
        }
        // Counted across the whole tree, unlike the depth, which belongs to one branch. The 256th
        // include still passes and the 257th is refused.
        if (++includes_ > kMaxIncludes) {
            fatal_.push_back(
                at(file, place, "more than " + std::to_string(kMaxIncludes) + " included files at \"" + inc + "\""));
            return;
        }
        auto text = world_.services().scenes ? world_.services().scenes->sceneText(inc) : std::nullopt;
        // Must live until the objects below are built, since they are read from it by reference.
        // They get the included file's name for their errors, and both depths grow by one: {0, 3}
        // becomes {1, 4}.
        nlohmann::json sub;
        if (!text) fatal_.push_back(at(file, place, "included file \"" + inc + "\" does not exist"));
        else if (parse(inc, *text, sub, fatal_))
            buildObjects(sub["objects"], obj.get(), roots, inc, {depth.includes + 1, depth.objects + 1});
    }
}

// Sets only the values whose keys are present; the others keep what the object already had,
// including what stretching set.
void SceneLoader::applyRect(GameObject& o, const nlohmann::json& j, const std::string& file) {
    ctx_.file = file;
    ctx_.place = o.path() + ".rect";
    if (!j.is_object()) {
        ctx_.error("expected an object");
        return;
    }
    auto& r = o.rect_;
    if (j.contains("anchorMin")) FieldCodec<Vec2>::load(r.anchorMin, j["anchorMin"], ctx_);
    if (j.contains("anchorMax")) FieldCodec<Vec2>::load(r.anchorMax, j["anchorMax"], ctx_);
    if (j.contains("pivot")) FieldCodec<Vec2>::load(r.pivot, j["pivot"], ctx_);
    if (j.contains("size")) FieldCodec<Vec2>::load(r.sizeDelta, j["size"], ctx_);
    if (j.contains("pos")) FieldCodec<Vec2>::load(r.anchoredPosition, j["pos"], ctx_);
    if (j.contains("scale")) FieldCodec<Vec3>::load(r.scale, j["scale"], ctx_);
    if (j.contains("rot")) FieldCodec<float>::load(r.rotation, j["rot"], ctx_);
    if (j.contains("z")) FieldCodec<float>::load(r.z, j["z"], ctx_);
}

void SceneLoader::addComponent(GameObject& o, const nlohmann::json& j, const std::string& file) {
    ctx_.file = file;
    ctx_.place = o.path();
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx_.error("a component needs a \"type\"");
        return;
    }
    std::string type = j["type"].get<std::string>();
    const ClassInfo* info = Registry::instance().find(type);
    // A registered class that has no create function cannot be made from a file and is reported
    // like an unknown one.
    if (!info || !info->create) {
        ctx_.error("unknown component class \"" + type + "\"");
        return;
    }
    auto c = info->create();
    // The owner and class are set before the component is registered and its fields are loaded, so
    // both steps find them in place.
    c->gameObject_ = &o;
    c->classInfo_ = info;
    o.components_.push_back(c);
    world_.registerComponent(c.get());
    ctx_.owner = &o;
    // The JSON library keeps object keys sorted, so fields load in alphabetical order and not in
    // the order of the file. An unknown field is reported and the remaining ones still load.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        ctx_.place = o.path() + "/" + type + "." + it.key();
        const PropertyInfo* p = info->findProperty(it.key());
        if (!p) {
            ctx_.error("unknown field");
            continue;
        }
        p->load(*c, it.value(), ctx_);
    }
}

// Follows a path from `from`, or from the roots when it begins with a slash. "/UI/Panel/Title"
// picks the root "UI", then walks "Panel" and "Title"; "../Score" goes to the parent and then to
// its child. An empty path gives `from` itself, and a step that finds nothing gives null.
GameObject* SceneLoader::resolve(const std::string& path, GameObject* from) const {
    std::string_view p = path;
    GameObject* at = from;
    if (!p.empty() && p.front() == '/') {
        p.remove_prefix(1);
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        at = nullptr;
        // Where several roots share a name, the first one is taken.
        for (auto& r : *roots_)
            if (r->name() == first) {
                at = r.get();
                break;
            }
        if (!at) return nullptr;
        // Must return before the prefix is cut: npos + 1 wraps to 0, which would leave the root's
        // own name to be looked up among its children.
        if (slash == std::string_view::npos) return at;
        p.remove_prefix(slash + 1);
    }
    while (at && !p.empty()) {
        size_t slash = p.find('/');
        std::string_view part = p.substr(0, slash);
        if (part == "..") at = at->parent();
        else if (part != ".") at = at->findChild(part);
        if (slash == std::string_view::npos) break;
        p.remove_prefix(slash + 1);
    }
    return at;
}

// Works in two passes over all components, so a component can receive a binding from an installer
// that stands later in the tree. If two installers bind the same name, the later one in tree order
// wins.
void SceneLoader::install(BuiltScene& scene) {
    Bindings bindings;
    // Plain pointers: the scene's roots must keep these components alive until the injection is
    // finished.
    std::vector<Component*> all;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components()) all.push_back(c.get());
        for (auto& k : o.children()) walk(*k);
    };
    for (auto& r : scene.roots) walk(*r);
    for (auto* c : all)
        if (auto* inst = dynamic_cast<SceneInstaller*>(c)) inst->InstallBindings(bindings);
    if (bindings.all().empty()) return;
    for (auto* c : all) {
        if (!c->classInfo()) continue;
        for (const PropertyInfo* p : c->classInfo()->injectedProperties()) {
            const Value* v = bindings.find(p->binding);
            // A field whose binding nobody published keeps its value, without a message.
            if (!v) continue;
            // A value that the field refuses is logged with its place, and the next field is
            // tried.
            auto r = p->set(*c, *v);
            if (!r.ok)
                Log::write(c->gameObject()->path() + "/" + c->className() + "." + p->name +
                           ": cannot be bound: " + r.error);
        }
    }
}

}  // namespace engine
