// First-launch seeding as the boot controller does it: in one transaction, drop and create
// both game tables and import the shipped OBJECTDATA and PROGRESS texts, against a fresh
// database file each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench_app.h"
#include "data/http_csv_loader.h"
#include "data/records.h"
#include "data/sqlite_database.h"
#include "platform/game_object.h"
#include "platform/resource_bundle.h"
#include "platform/world.h"

namespace {

std::string masterText(const GameApp& app, const std::string& name) {
    auto text = app.resources()->text(name);
    if (!text) {
        std::fprintf(stderr, "the bundle has no \"%s\"\n", name.c_str());
        std::exit(1);
    }
    return *text;
}

void BM_FirstLaunchSeeding(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::startGame(bench::headlessOptions(folder.path() / "app"));
    const std::string objects = masterText(*app, "OBJECTDATA");
    const std::string progress = masterText(*app, "PROGRESS");
    auto* loader = app->world().createObject("SeedLoader")->addComponent<HttpCsvLoader>();
    int run = 0;
    bool kept = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = OpenGameDatabase(folder.path() / ("seed" + std::to_string(run++)));
        loader->dbManager = db;
        state.ResumeTiming();
        {
            SqliteTransaction tx(*db);
            db->DropTable<ObjectDataSource>();
            db->DropTable<ProgressDataSource>();
            db->CreateTable<ObjectDataSource>();
            db->CreateTable<ProgressDataSource>();
            bool ok = loader->ViewCSV(objects, "ObjectDataSource");
            ok = loader->ViewCSV(progress, "ProgressDataSource") && ok;
            kept = tx.Commit() && ok && kept;
        }
        state.PauseTiming();
        loader->dbManager.reset();
        db.reset();
        std::filesystem::remove_all(folder.path() / ("seed" + std::to_string(run - 1)));
        state.ResumeTiming();
    }
    if (!kept) state.SkipWithError("a seeding run was not committed");
}
BENCHMARK(BM_FirstLaunchSeeding)->Unit(benchmark::kMillisecond)->Iterations(50);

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
