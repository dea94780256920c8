// The parts of a launch, in-process and headless, to see where start-up time goes: opening
// the bundles and settings, and a later launch (seeded folder) up to the title scene.
#include <benchmark/benchmark.h>

#include "bench_app.h"

namespace {

void BM_PrepareBundles(benchmark::State& state) {
    bench::ScratchFolder folder;
    for (auto _ : state) {
        GameApp app(bench::headlessOptions(folder.path()));
        std::string error;
        if (!app.prepare(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_PrepareBundles)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LaterLaunchToTitle(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::startGame(bench::headlessOptions(folder.path()));
    if (!bench::runUntilScene(*app, "TitleScene")) {
        state.SkipWithError("the title scene never came up");
        return;
    }
    for (auto _ : state) {
        app->relaunch();
        if (!bench::runUntilScene(*app, "TitleScene")) {
            state.SkipWithError("the title scene never came up");
            break;
        }
        app->frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_LaterLaunchToTitle)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
