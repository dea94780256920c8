#include "app/object_query.h"

#include <cmath>
#include <cstdlib>
#include <sqlite3.h>

#include "data/sqlite_database.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/world.h"

std::vector<engine::GameObject*> findObjects(engine::World& world, const std::string& name) {
    std::vector<engine::GameObject*> out;
    bool byPath = name.find('/') != std::string::npos;
    world.forEachObject([&](engine::GameObject& o) {
        if (!byPath) {
            if (o.name() == name) out.push_back(&o);
            return;
        }
        std::string p = o.path();
        if (p == name || (p.size() > name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                          p[p.size() - name.size() - 1] == '/'))
            out.push_back(&o);
    });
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

std::string readStat(const std::filesystem::path& dataDir, const std::string& name) {
    sqlite3* db = nullptr;
    std::string path = (dataDir / kDatabaseFileName).string();
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT stat FROM ObjectDataSource WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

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
