// First-launch seeding as the boot controller does it: in one transaction, drop and create
// both game tables and import the OBJECTDATA and PROGRESS texts, against a fresh database
// file each time; at the shipped size (154 rows) and at 64 times it (9,856 rows), each beside
// bare SQLite doing the same in the same run: the same tables, one prepared INSERT per table,
// the values already split.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench_app.h"
#include "data/http_csv_loader.h"
#include "data/records.h"
#include "platform/game_object.h"
#include "platform/resource_bundle.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

namespace {

using Clock = std::chrono::steady_clock;
using Rows = std::vector<std::vector<std::string>>;

std::string masterText(const GameApp& app, const std::string& name) {
    auto text = app.resources()->text(name);
    if (!text) {
        std::fprintf(stderr, "the bundle has no \"%s\"\n", name.c_str());
        std::exit(1);
    }
    return *text;
}

// The master texts hold no quoted fields: a line is its values between commas.
std::vector<std::string> splitLine(const std::string& line) {
    std::vector<std::string> out(1);
    for (char ch : line) {
        if (ch == ',') out.emplace_back();
        else if (ch != '\r') out.back() += ch;
    }
    return out;
}

// The text `copies` times over, every copy's first column (the object's name) made its own.
struct Table {
    std::string text;
    std::vector<std::string> columns;
    Rows rows;
};
Table scaled(const std::string& master, int copies, size_t nameColumn) {
    std::istringstream in(master);
    std::string header, line;
    std::getline(in, header);
    std::vector<std::vector<std::string>> base;
    while (std::getline(in, line))
        if (!line.empty()) base.push_back(splitLine(line));
    Table t;
    t.columns = splitLine(header);
    t.text = header + "\n";
    for (int c = 0; c < copies; ++c)
        for (auto row : base) {
            if (c > 0) row[nameColumn] += "_" + std::to_string(c);
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) t.text += ',';
                t.text += row[i];
            }
            t.text += '\n';
            t.rows.push_back(std::move(row));
        }
    return t;
}

std::vector<std::string> tableSchemas(const std::filesystem::path& file) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name IN ('ObjectDataSource', 'ProgressDataSource')",
                           -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* openBare(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !exec(db, "PRAGMA journal_mode=WAL")) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// What bare SQLite needs to seed the same rows into a fresh file, timed as the game's seeding
// is: from the transaction's start to its commit.
bool bareSeed(sqlite3* db, const std::vector<std::string>& schemas,
              const std::vector<std::pair<const char*, const Table*>>& tables) {
    bool ok = db && exec(db, "BEGIN");
    for (auto& s : schemas) ok = ok && exec(db, s);
    for (auto& [name, t] : tables) {
        std::string sql = std::string("INSERT INTO ") + name + " (";
        for (size_t i = 0; i < t->columns.size(); ++i) {
            if (i) sql += ',';
            sql += t->columns[i];
        }
        sql += ") VALUES (";
        for (size_t i = 0; i < t->columns.size(); ++i) sql += i ? ",?" : "?";
        sql += ")";
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        for (size_t r = 0; ok && r < t->rows.size(); ++r) {
            const auto& row = t->rows[r];
            for (size_t i = 0; i < row.size(); ++i)
                sqlite3_bind_text(st, static_cast<int>(i + 1), row[i].c_str(), static_cast<int>(row[i].size()),
                                  SQLITE_STATIC);
            ok = sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    return ok && exec(db, "COMMIT");
}

void BM_FirstLaunchSeeding(benchmark::State& state) {
    const int copies = static_cast<int>(state.range(0));
    bench::ScratchFolder folder;
    auto app = bench::startGame(bench::headlessOptions(folder.path() / "app"));
    const Table objects = scaled(masterText(*app, "OBJECTDATA"), copies, 1);
    const Table progress = scaled(masterText(*app, "PROGRESS"), copies, 0);
    auto* loader = app->world().createObject("SeedLoader")->addComponent<HttpCsvLoader>();
    std::vector<std::string> schemas;
    std::vector<double> game, bare;
    int run = 0;
    bool kept = true;
    for (auto _ : state) {
        const auto dir = folder.path() / ("seed" + std::to_string(run++));
        auto db = OpenGameDatabase(dir);
        loader->dbManager = db;
        auto t0 = Clock::now();
        {
            SqliteTransaction tx(*db);
            db->DropTable<ObjectDataSource>();
            db->DropTable<ProgressDataSource>();
            db->CreateTable<ObjectDataSource>();
            db->CreateTable<ProgressDataSource>();
            bool ok = loader->ViewCSV(objects.text, "ObjectDataSource");
            ok = loader->ViewCSV(progress.text, "ProgressDataSource") && ok;
            kept = tx.Commit() && ok && kept;
        }
        auto t1 = Clock::now();
        loader->dbManager.reset();
        db.reset();
        if (schemas.empty()) schemas = tableSchemas(dir / kDatabaseFileName);
        sqlite3* bareDb = openBare(dir / "bare.db");
        auto t2 = Clock::now();
        kept = bareSeed(bareDb, schemas, {{"ObjectDataSource", &objects}, {"ProgressDataSource", &progress}}) && kept;
        auto t3 = Clock::now();
        sqlite3_close(bareDb);
        std::filesystem::remove_all(dir);
        game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        bare.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (!kept || schemas.size() != 2) state.SkipWithError("a seeding run was not committed");
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    state.counters["rows"] = static_cast<double>(objects.rows.size() + progress.rows.size());
    state.counters["game_ms"] = median(game);
    state.counters["bare_ms"] = median(bare);
    state.counters["ratio"] = median(game) / median(bare);
}
BENCHMARK(BM_FirstLaunchSeeding)->Arg(1)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The same seeding as the game reaches it: from the boot scene loaded on an empty data
// folder to the frame that asks for the title (the tables committed by then).
void BM_BootToTitleFirstLaunch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<bench::ScratchFolder>();
        auto app = std::make_unique<GameApp>(bench::headlessOptions(folder->path()));
        std::string error;
        if (!app->prepare(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        app->launch();
        if (!bench::runUntilScene(*app, "TitleScene")) {
            state.SkipWithError("the title scene never came up");
            break;
        }
        state.PauseTiming();
        app.reset();
        folder.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BootToTitleFirstLaunch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
