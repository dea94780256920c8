// Resident memory over long runs, in this process and headless: a thousand changes between
// the title and the game scene, and an hour of simulated play (a screen switch every second).
// What a run must show is a flat line: the figures are the resident size after warming up,
// at the end, and the growth between them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/autoplay.h"
#include "bench_app.h"

namespace {

// Resident size, and the part of it that is pages of mapped files (the bundles, the
// libraries): those come back from the page cache and the kernel may take them again.
struct Resident {
    double mb = 0;
    double fileMb = 0;
};

Resident resident() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, inMemory = 0, fileBacked = 0;
    statm >> pages >> inMemory >> fileBacked;
    const double pageMb = static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    return {static_cast<double>(inMemory) * pageMb, static_cast<double>(fileBacked) * pageMb};
}

// The log keeps its newest entries: once it holds that many, it lets one go for each it takes.
bool logIsFull(const GameApp& app) { return app.logSize() >= GameApp::kKeptLogEntries; }

void report(benchmark::State& state, Resident start, Resident end, double steps, const std::string& perStep) {
    state.counters["rss_start_mb"] = start.mb;
    state.counters["rss_end_mb"] = end.mb;
    state.counters[perStep] = (end.mb - start.mb) * 1024.0 / steps;
    state.counters["file_" + perStep] = (end.fileMb - start.fileMb) * 1024.0 / steps;
}

void BM_SceneChangesMemory(benchmark::State& state) {
    const int changes = static_cast<int>(state.range(0));
    bench::ScratchFolder folder;
    auto app = bench::startGame(bench::headlessOptions(folder.path()));
    auto change = [&](const char* scene) {
        app->world().loadScene(scene);
        return bench::runUntilScene(*app, scene);
    };
    for (auto _ : state) {
        // Warm-up: the allocator's pools and the caches reach their working size, and the log
        // holds as many entries as it keeps (until then each change adds its entries to it).
        int warmUp = 0;
        for (; warmUp < 50 || !logIsFull(*app); ++warmUp)
            if (!change(warmUp % 2 ? "Game" : "TitleScene")) return state.SkipWithError("a scene never came up");
        const Resident start = resident();
        const size_t logStart = app->logSize();
        for (int i = 0; i < changes; ++i)
            if (!change(i % 2 ? "TitleScene" : "Game")) return state.SkipWithError("a scene never came up");
        report(state, start, resident(), changes, "kb_per_change");
        state.counters["warm_up_changes"] = warmUp;
        state.counters["log_per_change"] = static_cast<double>(app->logSize() - logStart) / changes;
    }
}
BENCHMARK(BM_SceneChangesMemory)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HourOfPlayMemory(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::startGame(bench::headlessOptions(folder.path()));
    auto screenshot = [](const std::string&, std::string& why) { return why = "no screenshots here", false; };
    std::string opening = "expect scene TitleScene\ntap StartBtn\nexpect scene Game\nwait 2\ntap ChapterWindow\n";
    std::string minute;
    for (int i = 0; i < 60; ++i) minute += "tap RightBtn\nwait 0.98\n";
    for (auto _ : state) {
        AutoplayRunner runner(*app, screenshot);
        std::string failure;
        if (!runner.run(parseScript(opening + minute), failure)) return state.SkipWithError(failure.c_str());
        int warmUp = 1;
        for (; !logIsFull(*app); ++warmUp)
            if (!runner.run(parseScript(minute), failure)) return state.SkipWithError(failure.c_str());
        state.counters["warm_up_min"] = warmUp;
        const Resident start = resident();
        const long long startFrame = app->world().frameCount();
        for (int m = 0; m < 60; ++m)
            if (!runner.run(parseScript(minute), failure)) return state.SkipWithError(failure.c_str());
        const double minutes = static_cast<double>(app->world().frameCount() - startFrame) / 3600.0;
        state.counters["simulated_min"] = minutes + warmUp;
        report(state, start, resident(), minutes, "kb_per_minute");
    }
}
BENCHMARK(BM_HourOfPlayMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
