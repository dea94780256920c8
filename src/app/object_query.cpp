#include "app/object_query.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

bool pathEndsWith(const engine::GameObject& o, std::string_view suffix) {
    // Compares the suffix with the names from the object upwards, so a look-up on every
    // frame builds no strings; names may hold a "/" themselves, as a plain path would show.
    std::string_view rest = suffix;
    for (const engine::GameObject* node = &o;; node = node->parent()) {
        std::string_view n = node->name();
        if (rest.size() <= n.size()) {
            if (n.substr(n.size() - rest.size()) != rest) return false;
            return rest.size() == n.size() || n[n.size() - rest.size() - 1] == '/';
        }
        if (rest.substr(rest.size() - n.size()) != n) return false;
        rest.remove_suffix(n.size());
        if (rest.back() != '/' || !node->parent()) return false;
        rest.remove_suffix(1);
    }
}

namespace {
// Where an object stands in scene order (World::forEachObject's): its index among its
// siblings at every level, from its root down.
std::vector<int> sceneOrderOf(const engine::GameObject& o) {
    std::vector<int> at;
    for (const engine::GameObject* node = &o; node; node = node->parent()) at.push_back(node->siblingIndex());
    std::reverse(at.begin(), at.end());
    return at;
}

void addMatches(engine::World& world, std::string_view name, const std::string& suffix,
                std::vector<engine::GameObject*>& out) {
    for (engine::GameObject* o : world.objectsNamed(name))
        if (!o->isDestroyed() && (name.size() == suffix.size() || pathEndsWith(*o, suffix))) out.push_back(o);
}
}  // namespace

std::vector<engine::GameObject*> findObjects(engine::World& world, const std::string& name) {
    std::vector<engine::GameObject*> out;
    // The object's own name is the whole text or what follows one of its "/"s (a name may
    // hold a "/" itself): each of those names is looked up, and the rest of the path checked.
    addMatches(world, name, name, out);
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
        addMatches(world, std::string_view(name).substr(slash + 1), name, out);
    if (out.size() > 1) {
        std::vector<std::pair<std::vector<int>, engine::GameObject*>> keyed;
        for (auto* o : out) keyed.emplace_back(sceneOrderOf(*o), o);
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    }
    return out;
}

engine::Vec2 centreOf(const engine::GameObject& o) { return engine::DrawList::quadOf(o).bounds().center(); }

std::string describeTapFailure(engine::World& world, const std::string& name) {
    auto all = findObjects(world, name);
    if (all.empty()) return "there is no object " + name;
    for (auto* o : all) {
        if (!o->activeInHierarchy()) continue;
        engine::Vec2 c = centreOf(*o);
        if (std::fabs(c.x) > 320 || std::fabs(c.y) > 568) return name + " is off screen";
        engine::GameObject* hit = world.hitTest(c);
        if (!hit) return world.inputEnabled() ? name + " is not a tap target" : "input is switched off";
        return name + " is covered by " + hit->path();
    }
    return name + " is not active";
}

namespace {
engine::Component* itemController(engine::World& world) { return world.findComponentByClass("ItemController"); }
}  // namespace

std::string focusedItemName(engine::World& world) {
    engine::Component* ic = itemController(world);
    if (!ic) return {};
    auto r = engine::getProperty(*ic, "ItemFocusObj");
    if (!r.ok) return {};
    if (auto* ref = std::get_if<engine::ObjRef>(&r.value); ref && *ref) return (*ref)->name();
    return {};
}

std::string slotOfItem(engine::World& world, const std::string& item) {
    engine::GameObject* box = world.findPath("UI/Itembox");
    if (!box) return {};
    for (int i = 0; i < 12; ++i) {
        engine::GameObject* slot = box->findChild("box" + std::to_string(i));
        if (slot && slot->findChild(item)) return slot->path();
    }
    return {};
}

StatReader::StatReader(std::filesystem::path dataDir)
    : reader_(std::move(dataDir) / kDatabaseFileName, "SELECT stat FROM ObjectDataSource WHERE name = ?", 1000) {}

// Before the first boot has written the save there is nothing to open: the reader tries again
// next time. A table dropped for good or a file gone bad makes the next read start afresh.
std::string StatReader::read(const std::string& name) { return reader_.firstText(name); }

void StatReader::reset() { reader_.reset(); }

std::string prefText(const engine::PreferenceStore& prefs, const std::string& key) {
    if (!prefs.hasKey(key)) return "absent";
    // The store answers the default for a type it was not written with: try each in turn.
    constexpr int intProbe = -2147480000;
    if (int i = prefs.getInt(key, intProbe); i != intProbe) return std::to_string(i);
    constexpr float floatProbe = -3.25e38f;
    if (float f = prefs.getFloat(key, floatProbe); f != floatProbe) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", f);
        return buf;
    }
    return prefs.getString(key);
}

bool prefMatches(const engine::PreferenceStore& prefs, const std::string& key, const std::string& value) {
    std::string have = prefText(prefs, key);
    if (have == value) return true;
    char* e1 = nullptr;
    char* e2 = nullptr;
    double a = std::strtod(have.c_str(), &e1), b = std::strtod(value.c_str(), &e2);
    return !have.empty() && !value.empty() && *e1 == 0 && *e2 == 0 && a == b;
}
