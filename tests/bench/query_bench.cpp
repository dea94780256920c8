// The object-state write of the game scene on the real (seeded) database, every write a real
// change of the stat word (so SQLite writes its pages and syncs its log on each commit), beside
// the floors under it measured in the same run on the same disk: a bare prepared UPDATE of
// the same row on a copy of the database, and a 4 KB write with fdatasync. Each write is timed
// on its own so that the median and the 99th percentile can be reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_app.h"
#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/sqlite_database.h"
#include "platform/world.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

double percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    size_t at = static_cast<size_t>(p * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(at, samples.size() - 1)];
}

// A copy of the game's database, written through one prepared statement.
class BareUpdate {
public:
    BareUpdate(const std::filesystem::path& from, const std::filesystem::path& to) {
        sqlite3* src = nullptr;
        if (sqlite3_open_v2(from.c_str(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_exec(src, ("VACUUM INTO '" + to.string() + "'").c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(src);
        if (sqlite3_open_v2(to.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return;
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, "UPDATE ObjectDataSource SET stat = ? WHERE name = ?", -1, &update_, nullptr);
    }
    ~BareUpdate() {
        sqlite3_finalize(update_);
        sqlite3_close(db_);
    }
    bool ready() const { return update_ != nullptr; }
    bool write(const std::string& name, const std::string& stat) {
        sqlite3_bind_text(update_, 1, stat.c_str(), static_cast<int>(stat.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(update_, 2, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        const bool done = sqlite3_step(update_) == SQLITE_DONE && sqlite3_changes(db_) == 1;
        sqlite3_reset(update_);
        return done;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
};

void BM_UpdObjectData(benchmark::State& state) {
    bench::ScratchFolder folder;
    auto app = bench::gameSceneReady(folder.path());
    engine::GameObject* holder = app->world().findPath("Utili/DB Manager");
    QueryManager* qm = holder ? holder->getComponent<QueryManager>() : nullptr;
    if (!qm) {
        state.SkipWithError("the game scene has no QueryManager at Utili/DB Manager");
        return;
    }
    // Every object's stat word, and a word that differs from it: each write swaps the two, so
    // that every write changes its row, in table order, round and round.
    struct Write {
        std::string name, word, other;
    };
    std::vector<Write> writes;
    for (auto& row : qm->GetObjectWithNone()) writes.push_back({row.name, row.stat, row.stat + "-moved"});
    if (writes.empty()) {
        state.SkipWithError("the object table is empty");
        return;
    }
    BareUpdate bare(folder.path() / kDatabaseFileName, folder.path() / "bare.db");
    if (!bare.ready()) {
        state.SkipWithError("the bare copy of the database cannot be written");
        return;
    }
    const int syncFile = ::open((folder.path() / "sync-floor").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string page(4096, 'x');

    std::vector<double> game, plain, sync;
    const size_t n = static_cast<size_t>(state.max_iterations);
    game.reserve(n);
    plain.reserve(n);
    sync.reserve(n);
    size_t next = 0;
    bool allWritten = true;
    for (auto _ : state) {
        Write& w = writes[next++ % writes.size()];
        std::swap(w.word, w.other);
        auto t0 = Clock::now();
        qm->UpdObjectData(w.name, w.word);
        auto t1 = Clock::now();
        allWritten = bare.write(w.name, w.word) && allWritten;
        auto t2 = Clock::now();
        allWritten = ::pwrite(syncFile, page.data(), page.size(), 0) == static_cast<ssize_t>(page.size()) && allWritten;
        ::fdatasync(syncFile);
        auto t3 = Clock::now();
        game.push_back(micros(t0, t1));
        plain.push_back(micros(t1, t2));
        sync.push_back(micros(t2, t3));
    }
    ::close(syncFile);
    if (!allWritten) state.SkipWithError("a bare write did not change its row");
    state.counters["median_us"] = percentile(game, 0.5);
    state.counters["p99_us"] = percentile(game, 0.99);
    state.counters["max_us"] = percentile(game, 1.0);
    state.counters["bare_median_us"] = percentile(plain, 0.5);
    state.counters["bare_p99_us"] = percentile(plain, 0.99);
    state.counters["sync_median_us"] = percentile(sync, 0.5);
    state.counters["sync_p99_us"] = percentile(sync, 0.99);
}
BENCHMARK(BM_UpdObjectData)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
