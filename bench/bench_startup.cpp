// Start-up: wall time from the exec of a program to its first presented frame, for the game
// (each game's first scene, as a player starts it, on a save that exists) and for the floor
// (startup_floor: a window and a context, cleared and swapped). Each program prints the steady
// clock at its first present; this launcher reads the clock just before it spawns the program.
// Needs a display (run it under xvfb-run); rounds alternate the programs so that load on the
// machine falls on both alike. The medians are the figures; the ratio is the game's over the
// floor's of the same run, and the median of each round's ratio.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Runs `args` and returns the milliseconds from just before its spawn to the first present it
// reports ("first_present_clock_ms" on its standard output); -1 when it reported none.
double startMs(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const double before = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(out[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string key = "\"first_present_clock_ms\":";
    const size_t at = text.rfind(key);
    if (at == std::string::npos) return -1;
    return std::strtod(text.c_str() + at + key.size(), nullptr) - before;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The game with `scene` against the floor, round after round.
void startup(benchmark::State& state, const char* scene) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    const std::string save = "/tmp/bench_startup_" + std::to_string(getpid()) + ".db";
    const std::vector<std::string> game = {SKARVEL_BINARY, "--scene",  scene,    "--seconds",
                                           "0.05",         "--report", "--save", save};
    const std::vector<std::string> floor = {STARTUP_FLOOR_BINARY};
    startMs(game);  // the save exists from here on, as for a returning player
    // A pause before each start: right after a program exits, the display server is still
    // tearing its window down, and a start then measures that too (more for the one that
    // follows the bigger program). SKARVEL_STARTUP_PAUSE_MS=0 starts them back to back.
    int pauseMs = 250;
    if (const char* p = std::getenv("SKARVEL_STARTUP_PAUSE_MS"))
        pauseMs = std::max(0, std::atoi(p));
    const auto pause = [pauseMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    };
    std::vector<double> gameMs, floorMs;
    for (auto _ : state) {
        pause();
        floorMs.push_back(startMs(floor));
        pause();
        gameMs.push_back(startMs(game));
    }
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::remove((save + suffix).c_str());
    const double f = median(floorMs), g = median(gameMs);
    if (f <= 0 || g <= 0) {
        state.SkipWithError("a program reported no first present");
        return;
    }
    // Each round's own ratio too: the machine's load moves both programs of a round alike, so
    // the median of the rounds' ratios is steadier than the ratio of the medians.
    std::vector<double> ratios;
    for (size_t i = 0; i < gameMs.size(); ++i)
        if (floorMs[i] > 0 && gameMs[i] > 0) ratios.push_back(gameMs[i] / floorMs[i]);
    state.counters["game_ms"] = g;
    state.counters["floor_ms"] = f;
    state.counters["game_over_floor"] = g / f;
    state.counters["round_ratio_p50"] = median(ratios);
    state.counters["goal_over_floor"] = 1.3;
    state.counters["pause_ms"] = pauseMs;
}

void BM_StartupRunner(benchmark::State& state) {
    startup(state, "0");
}
void BM_StartupArchery(benchmark::State& state) {
    startup(state, "main");
}
BENCHMARK(BM_StartupRunner)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_StartupArchery)->Unit(benchmark::kMillisecond)->Iterations(21);

}  // namespace

BENCHMARK_MAIN();
