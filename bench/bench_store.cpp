// Benchmarks of the save store on a temporary file: the 41 reads of a physics step, and single
// writes with their latency spread (p50, p99, max), which the frame loop feels directly. The
// paced writes are measured beside their baseline, in the same run and at the same pace: a
// preferences file of the same keys rewritten whole at every change (a temporary file renamed
// over the old one, the way small settings stores on phones and desktops keep their files),
// with and without an fsync before the rename. And the opening of a store that exists.

// ---- Includes -------------------------------------------------------------------------------
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/store.h"

namespace {

// ---- Types ----------------------------------------------------------------------------------

// A store on a file in a fresh temporary folder, removed afterwards. Without that folder, or
// when the store cannot keep its file there, the program stops: the figures would be of
// something else, and removing the folder afterwards must never remove one it did not make.
struct TempStore {
    TempStore() {
        char name[] = "/tmp/sk-bench-store-XXXXXX";
        if (!mkdtemp(name)) {
            std::fprintf(stderr, "bench_store: cannot make a temporary folder under /tmp: %s\n",
                         std::strerror(errno));
            std::exit(1);
        }
        dir = name;
        log.setEcho(false);
        store = std::make_unique<sk::SaveStore>(dir + "/save.db", log);
        if (!store->persistent()) {
            std::fprintf(stderr, "bench_store: the store cannot keep its file in %s\n",
                         dir.c_str());
            store.reset();
            std::filesystem::remove_all(dir);
            std::exit(1);
        }
    }
    ~TempStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    sk::Log log;
    std::unique_ptr<sk::SaveStore> store;
};

// The baseline: every key in one text file, rewritten whole at each change.
struct PreferencesFile {
    PreferencesFile(std::string p, bool s) : path(std::move(p)), sync(s) {}
    void setInt(const std::string& key, int32_t value) {
        values[key] = value;
        std::string text;
        for (const auto& [k, v] : values) text += k + "=" + std::to_string(v) + "\n";
        const std::string temp = path + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        if (::write(fd, text.data(), text.size()) != ssize_t(text.size())) std::perror("write");
        if (sync) ::fsync(fd);
        ::close(fd);
        std::rename(temp.c_str(), path.c_str());
    }
    std::string path;
    bool sync;
    std::map<std::string, int32_t> values;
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

// A latency spread in microseconds.
struct Spread {
    double p50 = 0, p99 = 0, max = 0;
    size_t n = 0;
};

Spread spreadOf(std::vector<int64_t> ns) {
    if (ns.empty()) return {};
    std::sort(ns.begin(), ns.end());
    const auto at = [&](double q) { return double(ns[size_t(q * double(ns.size() - 1))]) / 1e3; };
    return {at(0.50), at(0.99), double(ns.back()) / 1e3, ns.size()};
}

// Times `writes` calls of `write(i)`, `pace` apart, into `ns`.
void timePaced(const std::function<void(int64_t)>& write, int64_t first, int writes,
               std::chrono::microseconds pace, std::vector<int64_t>& ns) {
    for (int64_t i = first; i < first + writes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        write(i);
        ns.push_back(nanosecondsSince(start));
        std::this_thread::sleep_for(pace);
    }
}

// Store writes `pace` apart among 200 keys, and the two preferences-file baselines at the same
// pace, in rounds that alternate between the three so that all of them see the same load on
// the machine. Prints each figure of the store with the baselines' beside it.
void pacedWithBaselines(benchmark::State& state, const char* label, std::chrono::microseconds pace,
                        int storeWrites, int baselineWrites, bool hasGoal) {
    TempStore t;
    const std::vector<std::string> keys = keyNames(200);
    PreferencesFile plain(t.dir + "/prefs.txt", false), synced(t.dir + "/prefs-synced.txt", true);
    for (const std::string& k : keys) {
        t.store->setInt(k, -1);
        plain.values[k] = synced.values[k] = -1;
    }
    constexpr int kRounds = 5;
    std::vector<int64_t> store, noSync, withSync;
    uintmax_t walPeak = 0;
    std::error_code ec;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const int64_t first = int64_t(round) * storeWrites;
            timePaced([&](int64_t i) { t.store->setInt(keys[size_t(i % 200)], int32_t(i)); }, first,
                      storeWrites / kRounds, pace, store);
            walPeak = std::max(walPeak, std::filesystem::file_size(t.dir + "/save.db-wal", ec));
            timePaced([&](int64_t i) { plain.setInt(keys[size_t(i % 200)], int32_t(i)); }, first,
                      baselineWrites / kRounds, pace, noSync);
            timePaced([&](int64_t i) { synced.setInt(keys[size_t(i % 200)], int32_t(i)); }, first,
                      baselineWrites / kRounds, pace, withSync);
        }
    }
    const Spread s = spreadOf(store), a = spreadOf(noSync), b = spreadOf(withSync);
    state.counters["p50_us"] = s.p50;
    state.counters["p99_us"] = s.p99;
    state.counters["max_us"] = s.max;
    state.counters["wal_peak_kb"] = double(walPeak) / 1024;
    const auto line = [&](const char* what, double store, double plainFigure, double syncedFigure) {
        std::printf("  %-4s %8.1f us   | %9.1f us (%5.1fx) | %9.1f us (%5.1fx)\n", what, store,
                    plainFigure, plainFigure / store, syncedFigure, syncedFigure / store);
    };
    std::printf("%s, %lld us apart: %zu store writes, %zu + %zu preferences rewrites\n", label,
                static_cast<long long>(pace.count()), s.n, a.n, b.n);
    std::printf("       store write   | prefs, no fsync        | prefs, fsync\n");
    line("p50", s.p50, a.p50, b.p50);
    line("p99", s.p99, a.p99, b.p99);
    line("max", s.max, a.max, b.max);
    if (hasGoal)
        std::printf("  goal: p99 <= 100 us, max <= 1000 us: %s\n",
                    s.p99 <= 100 && s.max <= 1000 ? "met" : "not met");
}

// Writes half a millisecond apart, as a busy game might make them (a burst of coins and
// challenge flags): the background checkpoints cannot keep up, so the WAL grows meanwhile.
void BM_WritePaced(benchmark::State& state) {
    pacedWithBaselines(state, "setInt paced", std::chrono::microseconds(500), 3000, 500, true);
}
BENCHMARK(BM_WritePaced)->Iterations(1)->Unit(benchmark::kMillisecond);

// Writes 20 ms apart, a coin at every frame or so: the checkpoints catch up between writes, so
// the WAL starts again from its beginning after nearly every checkpoint (the write that does so
// once had an fsync of its own).
void BM_WriteAtGamePace(benchmark::State& state) {
    pacedWithBaselines(state, "setInt at game pace", std::chrono::milliseconds(20), 250, 100,
                       false);
}
BENCHMARK(BM_WriteAtGamePace)->Iterations(1)->Unit(benchmark::kMillisecond);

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

// Opening a player's store that exists (300 keys, closed): the check of the whole file, index
// included, the write tried at open, and loading every row. Closing each is not counted.
void BM_OpenStore(benchmark::State& state) {
    TempStore t;
    for (int i = 0; i < 300; ++i) t.store->setInt("levelComplete" + std::to_string(i), i);
    t.store->setString("LastRewarded", std::string(2000, '7'));
    t.store.reset();
    const std::string path = t.dir + "/save.db";
    for (auto _ : state) {
        auto store = std::make_unique<sk::SaveStore>(path, t.log);
        benchmark::DoNotOptimize(store->getInt("levelComplete7"));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStore)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
