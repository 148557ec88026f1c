// Benchmarks of the save store on a temporary file: the 41 reads of a physics step, and single
// writes with their latency spread (p50, p99, max), which the frame loop feels directly.

// ---- Includes -------------------------------------------------------------------------------
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/store.h"

namespace {

// ---- Types ----------------------------------------------------------------------------------

// A store on a file in a fresh temporary folder, removed afterwards.
struct TempStore {
    TempStore() {
        char name[] = "/tmp/sk-bench-store-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        log.setEcho(false);
        store = std::make_unique<sk::SaveStore>(dir + "/save.db", log);
    }
    ~TempStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    sk::Log log;
    std::unique_ptr<sk::SaveStore> store;
};

// ---- Internal helpers -----------------------------------------------------------------------

// Key names like the games' ("runner.upgrade.magnet.level"), long enough to skip the small
// string buffer so that hashing is measured on realistic lengths.
std::vector<std::string> keyNames(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("runner.progress.key." + std::to_string(i));
    return keys;
}

int64_t nanosecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start)
        .count();
}

// Sets counters p50, p99 and max (microseconds) from per-write durations in nanoseconds.
void reportSpread(benchmark::State& state, std::vector<int64_t>& ns, const char* label) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return double(ns[size_t(q * double(ns.size() - 1))]) / 1e3; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = double(ns.back()) / 1e3;
    std::printf("%s: %zu writes, p50 %.1f us, p99 %.1f us, max %.1f us\n", label, ns.size(),
                at(0.50), at(0.99), double(ns.back()) / 1e3);
}

// ---- Benchmarks -----------------------------------------------------------------------------

// The reads of one physics step: 41 distinct keys, ints and strings mixed as the games use them.
void BM_Read41Keys(benchmark::State& state) {
    TempStore t;
    const std::vector<std::string> keys = keyNames(41);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i % 8 == 0)
            t.store->setString(keys[i], "on");
        else
            t.store->setInt(keys[i], int32_t(i));
    }
    std::vector<std::string_view> views(keys.begin(), keys.end());
    for (auto _ : state) {
        int64_t sum = 0;
        for (std::string_view k : views) sum += t.store->getInt(k, 1);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_read_ns"] = benchmark::Counter(
        double(state.iterations()) * 41, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Read41Keys)->Unit(benchmark::kNanosecond);

// One write of a changed int (alternating values so that none is skipped), among 200 keys.
void BM_WriteInt(benchmark::State& state) {
    TempStore t;
    const std::vector<std::string> keys = keyNames(200);
    for (const std::string& k : keys) t.store->setInt(k, 0);
    std::vector<int64_t> ns;
    ns.reserve(size_t(state.max_iterations));
    int64_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[size_t(i % 200)];
        const int32_t value = int32_t((i / 200) % 2 == 0 ? i + 1 : -i);
        const auto start = std::chrono::steady_clock::now();
        t.store->setInt(key, value);
        ns.push_back(nanosecondsSince(start));
        ++i;
    }
    reportSpread(state, ns, "setInt");
    // How far the WAL grew: writes back to back outrun the background checkpoints.
    std::error_code ec;
    state.counters["wal_kb"] =
        double(std::filesystem::file_size(t.dir + "/save.db-wal", ec)) / 1024;
}
BENCHMARK(BM_WriteInt)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Writes half a millisecond apart, as a busy game might make them: the background checkpoints
// keep up, so the WAL stays small, and the writes they overlap show in the spread.
void BM_WritePaced(benchmark::State& state) {
    TempStore t;
    const std::vector<std::string> keys = keyNames(200);
    std::vector<int64_t> ns;
    ns.reserve(size_t(state.max_iterations));
    uintmax_t walPeak = 0;
    std::error_code ec;
    int64_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t.store->setInt(keys[size_t(i % 200)], int32_t(i));
        ns.push_back(nanosecondsSince(start));
        state.PauseTiming();
        if (i % 100 == 0)
            walPeak = std::max(walPeak, std::filesystem::file_size(t.dir + "/save.db-wal", ec));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        state.ResumeTiming();
        ++i;
    }
    reportSpread(state, ns, "setInt paced");
    state.counters["wal_peak_kb"] = double(walPeak) / 1024;
}
BENCHMARK(BM_WritePaced)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// One write of a changed string of a typical length (a player name, a JSON blob of settings).
void BM_WriteString(benchmark::State& state) {
    TempStore t;
    const std::string a(64, 'a'), b(64, 'b');
    std::vector<int64_t> ns;
    ns.reserve(size_t(state.max_iterations));
    int64_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        t.store->setString("settings", i % 2 ? a : b);
        ns.push_back(nanosecondsSince(start));
        ++i;
    }
    reportSpread(state, ns, "setString");
}
BENCHMARK(BM_WriteString)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A write of the value already stored: found in memory, no disk write.
void BM_WriteUnchanged(benchmark::State& state) {
    TempStore t;
    t.store->setInt("runner.progress.coins", 7);
    for (auto _ : state) t.store->setInt("runner.progress.coins", 7);
}
BENCHMARK(BM_WriteUnchanged)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
