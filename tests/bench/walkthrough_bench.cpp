// The full walkthrough played headless in this process: wall time against the simulated
// time of its frames (1/60 s each).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/autoplay.h"
#include "bench_app.h"
#include "platform/draw_list.h"
#include "platform/offscreen.h"
#include "platform/world.h"

namespace {

// Each iteration plays the whole script in a new game on a new scratch folder, so no run starts
// from the saved data of the one before. Frames and wall time are summed over the runs and divided
// at the end.
void BM_WalkthroughHeadless(benchmark::State& state) {
    std::ifstream in(bench::sourceDir() / "tests/e2e/walkthrough.play", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto lines = parseScript(ss.str());
    double frames = 0, wall = 0;
    for (auto _ : state) {
        // Opening the bundles is kept out of the benchmark's time; the clock resumes just before
        // launch.
        state.PauseTiming();
        bench::ScratchFolder folder;
        auto app = std::make_unique<GameApp>(bench::headlessOptions(folder.path()));
        std::string error;
        if (!app->prepare(error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The runner calls this during the run, so screenshots the script asks for count in the
        // wall time.
        auto screenshot = [&](const std::string& file, std::string& why) {
            engine::DrawList list;
            app->world().buildDrawList(list);
            return engine::renderToPng(list, app->resources(), folder.path() / file, why);
        };
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        app->launch();
        AutoplayRunner runner(*app, screenshot);
        std::string failure;
        bool ok = runner.run(lines, failure);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Read before app.reset(), which destroys the world that holds the count.
        frames += static_cast<double>(app->world().frameCount());
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError(failure.c_str());
            break;
        }
    }
    double runs = static_cast<double>(state.iterations());
    state.counters["frames"] = frames / runs;
    state.counters["simulated_s"] = frames / runs / 60.0;
    // With 10,800 frames in all and 9 seconds of wall time, 180 simulated seconds give 20 times
    // real time.
    state.counters["realtime_x"] = wall > 0 ? frames / 60.0 / wall : 0;
}
BENCHMARK(BM_WalkthroughHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
