// One headless frame of the game scene with all its content, once it has settled.
#include <benchmark/benchmark.h>

#include "bench_app.h"

namespace {

void BM_GameFrameHeadless(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::gameSceneReady(folder.path());
    for (auto _ : state) app->frame(1.0 / 60.0);
    state.counters["objects_frames"] = static_cast<double>(app->world().frameCount());
}
BENCHMARK(BM_GameFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
