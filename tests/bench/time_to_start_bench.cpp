// How long after launch the title's Start button can be tapped, in real time: frames are paced
// at 60 a second as in the window, so the server's answer and the game's waits meet as they
// would for a player. Opening the bundles is counted; making the window is not (see startup).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/object_query.h"
#include "bench_app.h"
#include "own-server/own_server.h"

namespace {

using Clock = std::chrono::steady_clock;

bool startTappable(GameApp& app) {
    for (engine::GameObject* o : findObjects(app.world(), "StartBtn")) {
        if (!o->activeInHierarchy()) continue;
        engine::GameObject* hit = app.world().hitTest(centreOf(*o));
        if (hit && (hit == o || hit->isDescendantOf(o))) return true;
    }
    return false;
}

// Seconds from launch to the first frame on which Start takes a tap; negative if it never does.
double secondsToStart(const AppOptions& options) {
    const auto t0 = Clock::now();
    GameApp app(options);
    std::string error;
    if (!app.prepare(error)) return -1;
    app.launch();
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto next = Clock::now();
    for (int i = 0; i < 60 * 10; ++i) {
        app.frame(1.0 / 60.0);
        if (startTappable(app)) return std::chrono::duration<double>(Clock::now() - t0).count();
        next += frame;
        std::this_thread::sleep_until(next);
    }
    return -1;
}

void timeToStart(benchmark::State& state, bool withServer) {
    std::unique_ptr<own_server::OwnServer> server;
    if (withServer) {
        server = std::make_unique<own_server::OwnServer>(own_server::ServerConfig{});
        std::string error;
        if (!server->start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    for (auto _ : state) {
        bench::ScratchFolder folder;
        AppOptions o = bench::headlessOptions(folder.path());
        // Without a server a headless run's install report fails at once, as with no network.
        if (server) o.server = server->baseUrl();
        const double s = secondsToStart(o);
        if (s < 0) {
            state.SkipWithError("Start never took a tap");
            break;
        }
        state.SetIterationTime(s);
    }
}

void BM_TimeToStartLoopbackServer(benchmark::State& state) { timeToStart(state, true); }
void BM_TimeToStartNoNetwork(benchmark::State& state) { timeToStart(state, false); }
BENCHMARK(BM_TimeToStartLoopbackServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TimeToStartNoNetwork)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
