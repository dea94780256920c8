// The object-state write of the game scene on the real (seeded) database: each write is
// timed on its own so that the median and the 99th percentile can be reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_app.h"
#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace {

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    size_t at = static_cast<size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

void BM_UpdObjectData(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::gameSceneReady(folder.path());
    engine::GameObject* holder = app->world().findPath("Utili/DB Manager");
    QueryManager* qm = holder ? holder->getComponent<QueryManager>() : nullptr;
    if (!qm) {
        state.SkipWithError("the game scene has no QueryManager at Utili/DB Manager");
        return;
    }
    // Every object writes its own current stat word back, in table order, round and round.
    std::vector<std::pair<std::string, std::string>> writes;
    for (auto& row : qm->GetObjectWithNone()) writes.emplace_back(row.name, row.stat);
    if (writes.empty()) {
        state.SkipWithError("the object table is empty");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    size_t next = 0;
    for (auto _ : state) {
        auto& [key, value] = writes[next++ % writes.size()];
        auto t0 = std::chrono::steady_clock::now();
        qm->UpdObjectData(key, value);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["max_us"] = percentile(micros, 1.0);
}
BENCHMARK(BM_UpdObjectData)->Unit(benchmark::kMicrosecond)->Iterations(5000);

}  // namespace
