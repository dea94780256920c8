/*
 * Answers two questions about the running game for a test: where a named object is, and what the
 * stored save holds. screenRectOf builds on tapTarget, so a tap and a reported place agree
 * whenever the object can be reached; savedGameJson reads the database file itself and touches no
 * world.
 */
#include "app/test_probe.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/object_query.h"
#include "data/records.h"
#include "platform/draw_list.h"
#include "platform/game_object.h"
#include "platform/screen_space.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

namespace {

bool onScreen(engine::Vec2 p) {
    // Points have their origin in the middle of the screen: with a width of 640, x may run from
    // -320 to 320, edges included.
    return std::fabs(p.x) <= engine::kDesignWidth / 2 && std::fabs(p.y) <= engine::kDesignHeight / 2;
}

struct TableName {
    std::string name;
    static const std::vector<RecordField<TableName>>& Fields() {
        static const std::vector<RecordField<TableName>> fields = {{"name", &TableName::name}};
        return fields;
    }
};

}  // namespace

engine::GameObject* tapTarget(engine::World& world, const std::string& name) {
    for (engine::GameObject* o : findObjects(world, name)) {
        if (!o->activeInHierarchy()) continue;
        const engine::Vec2 c = centreOf(*o);
        if (onScreen(c) && world.frontmostHitIsWithin(*o, c)) return o;
    }
    return nullptr;
}

std::optional<engine::Rect> screenRectOf(engine::World& world, const std::string& name) {
    engine::GameObject* shown = tapTarget(world, name);
    if (!shown) {
        // Covered or off-screen objects have no tap target but still get a place, which can lie
        // outside the screen.
        for (engine::GameObject* o : findObjects(world, name))
            if (o->activeInHierarchy()) {
                shown = o;
                break;
            }
    }
    if (!shown) return std::nullopt;
    return engine::toScreenRect(engine::DrawList::quadOf(*shown).bounds());
}

std::string savedGameJson(const std::filesystem::path& dataDir, const std::string& scene) {
    nlohmann::json out = {{"items", nlohmann::json::array()}, {"scene", scene}, {"stats", nlohmann::json::object()}};
    const std::filesystem::path file = dataDir / kDatabaseFileName;
    std::error_code ec;
    // Opening a file that is not there would make one.
    if (!std::filesystem::exists(file, ec)) return out.dump();
    SqliteDatabase db(file);
    // A file can exist before its tables do, and selecting from a missing table is an SQL error.
    const bool seeded = !db.Query<TableName>("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                                             ObjectDataSource::TableName)
                             .empty();
    if (!seeded) return out.dump();
    // The box is filled from the save in the rows' order, with every item taken and not used.
    for (const auto& o :
         db.Query<ObjectDataSource>("SELECT name, stat, action_data FROM ObjectDataSource ORDER BY id")) {
        // Of two rows with one name, the later one's stat stays.
        out["stats"][o.name] = o.stat;
        if (o.action_data == "Get" && o.stat == "AVAILABLE") out["items"].push_back(o.name);
    }
    return out.dump();
}
