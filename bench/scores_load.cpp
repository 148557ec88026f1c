// A load test of the scores service on 127.0.0.1, bounded in time and count: simulated players
// make accounts, submit real recordings (made by the game's binary first) and read the boards.
// Prints the throughput, p50/p99 of each request kind and of verification, and the errors; exits
// 1 when any request failed.
//
//   build/bench/scores_load [--players N] [--runs N] [--seconds T] [--workers N]
//                           [--database sqlite:PATH|postgresql://...]
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "replay/recording.h"
#include "replay/run_score.h"
#include "scores/server.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Shared by all the client threads: add() takes the mutex because any of them may grow the map or
// one of its vectors, while errors is atomic and is raised outside the lock. main reads ms without
// locking, which holds only because it joins the threads first.
struct Latencies {
    std::mutex mutex;
    std::map<std::string, std::vector<double>> ms;
    std::atomic<int> errors{0};
    void add(const std::string& kind, double v) {
        std::lock_guard lock(mutex);
        ms[kind].push_back(v);
    }
};

// Builds the touch script of one run: a tap on StartButton, then drag gestures with pauses between
// them. The generator is seeded, so a seed gives the same text again with the same library.
std::string script(uint32_t seed, double seconds) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(0.05, 0.08), rest(0.2, 0.9);
    std::uniform_int_distribution<int> move(-120, 120);
    std::ostringstream s;
    s << "0.5 tap StartButton\n";
    int x = 540;
    // t is the script's clock and moves only in the body. One pass takes 0.55 to 1.43 s: six drags
    // of 0.05 to 0.08, 0.05 to the release, then a rest of 0.2 to 0.9. A gesture begun just before
    // `seconds` still runs to its release.
    for (double t = 1.2; t < seconds;) {
        s << t << " press " << x << " 1400\n";
        for (int k = 0; k < 6; ++k) {
            t += step(rng);
            // x carries over from one gesture to the next, so the walk has to be held within
            // 100..980: from 960, a move of +50 ends at 980.
            x = std::clamp(x + move(rng), 100, 980);
            s << t << " drag " << x << " 1400\n";
        }
        t += 0.05;
        s << t << " release " << x << " 1400\n";
        t += rest(rng);
    }
    return s.str();
}

// Empty bytes mean that the game's process failed; tiles then stays 0.
struct Recorded {
    std::string bytes;
    int64_t tiles = 0;
};

// Makes one recording by running the game headless on a generated script. Every file name is built
// from the seed, so calls with different seeds can run at the same time in one directory.
Recorded record(const std::string& dir, uint32_t seed) {
    const std::string base = dir + "/" + std::to_string(seed);
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game starts.
    std::ofstream(base + ".script") << script(seed, 30);
    const std::string cmd = std::string(SKARVEL_BINARY) + " --headless --seconds 30 --seed " +
                            std::to_string(seed) + " --save " + base + ".db --record " + base +
                            ".skrv --script " + base + ".script > /dev/null 2>&1";
    Recorded r;
    if (std::system(cmd.c_str()) != 0) return r;
    std::ifstream in(base + ".skrv", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    r.bytes = bytes.str();
    // The score sent along with a recording is computed from the recording itself; one that
    // doesn't parse claims 0 tiles.
    const auto p = sk::replay::parseRecording(
        std::span(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size()));
    r.tiles = p.recording ? sk::replay::runScore(*p.recording, p.recording->final) : 0;
    return r;
}

// Takes its own copy to sort, so the caller's order stays. The index is size * p rounded down and
// capped at the last element: with 120 values, p = 0.99 gives 118.8, so v[118], the second
// largest.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

}  // namespace

int main(int argc, char** argv) {
    int players = 40, runsEach = 3, workers = 2;
    double seconds = 120;
    std::string database;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--players")
            players = std::max(1, std::stoi(v));
        else if (a == "--runs")
            runsEach = std::max(1, std::stoi(v));
        else if (a == "--seconds")
            seconds = std::stod(v);
        else if (a == "--workers")
            workers = std::max(1, std::stoi(v));
        else if (a == "--database")
            database = v;
        else {
            std::fprintf(stderr, "scores_load: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    const std::string dir = "/tmp/skarvel_scores_load_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    // The default database lives in the scratch directory and is deleted with it at the end; one
    // named by --database keeps what this run wrote.
    if (database.empty()) database = "sqlite:" + dir + "/scores.db";

    // Real runs, one seed each.
    std::vector<Recorded> runs(size_t(players * runsEach));
    {
        std::vector<std::thread> makers;
        std::atomic<size_t> next{0};
        for (int t = 0; t < 3; ++t)
            makers.emplace_back([&] {
                // The atomic counter hands each index to one thread, and the vector is never
                // resized here, so the elements can be written without a lock. Seeds follow the
                // index: 120 runs use 1000 to 1119.
                for (size_t i; (i = next++) < runs.size();)
                    runs[i] = record(dir, uint32_t(1000 + i));
            });
        for (auto& m : makers) m.join();
    }
    size_t totalBytes = 0;
    for (const Recorded& r : runs) totalBytes += r.bytes.size();
    std::printf("recorded %zu runs of 30 s, %zu bytes on average\n", runs.size(),
                totalBytes / std::max<size_t>(1, runs.size()));

    // The service, as a process of its own.
    int out[2];
    // The service's standard output goes into this pipe; the parent learns the port from its first
    // line.
    if (::pipe(out) != 0) return 1;
    const std::string w = std::to_string(workers);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        const std::string log = dir + "/service.log";
        FILE* err = std::fopen(log.c_str(), "w");
        if (err) ::dup2(fileno(err), 2);
        ::execl(SCORES_BINARY, SCORES_BINARY, "--port", "0", "--database", database.c_str(),
                "--workers", w.c_str(), "--queue", "256", "--http-threads", "320",
                "--submissions-per-account-per-hour", "100000", "--accounts-per-address-per-hour",
                "100000", "--address-requests-per-minute", "10000000",
                "--account-requests-per-minute", "100000", nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // The parent's write end must be closed by now: if the child dies without printing, fgets sees
    // the end of the pipe only when no writer is left. port then stays 0.
    int port = 0;
    if (FILE* in = ::fdopen(out[0], "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, in)) std::sscanf(line, "port %d", &port);
        std::fclose(in);
    }
    // The scratch directory is kept on this path, so that the log named in the message can be
    // read.
    if (port <= 0) {
        std::fprintf(stderr, "scores_load: the service did not start (see %s/service.log)\n",
                     dir.c_str());
        return 1;
    }

    Latencies lat;
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::atomic<int> requests{0};
    // Times one request and hands its result back. Failed requests are timed and counted too;
    // raising lat.errors is left to the caller.
    auto timedCall = [&](const std::string& kind, auto call) {
        const auto t0 = Clock::now();
        auto r = call();
        lat.add(kind, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        ++requests;
        return r;
    };
    std::vector<std::thread> crowd;
    // One thread and one connection object per player, each sending its next request only after
    // the last was answered. p is captured by value because the loop goes on changing it.
    for (int p = 0; p < players; ++p)
        crowd.emplace_back([&, p] {
            httplib::Client c("127.0.0.1", port);
            c.set_read_timeout(std::chrono::seconds(60));
            auto made = timedCall("account", [&] {
                return c.Post("/api/v1/accounts",
                              json{{"name", "Load " + std::to_string(p)}}.dump(),
                              "application/json");
            });
            // A null result means no HTTP answer came at all. Without an account the player stops
            // here, which counts as one error however many runs it had left.
            if (!made || made->status != 201) {
                ++lat.errors;
                std::fprintf(stderr, "account: %s\n",
                             made ? made->body.c_str() : httplib::to_string(made.error()).c_str());
                return;
            }
            const httplib::Headers auth{
                {"Authorization", "Bearer " + json::parse(made->body)["token"].get<std::string>()}};
            // The deadline is checked only between runs, so a run already begun still finishes its
            // submission and board reads.
            for (int k = 0; k < runsEach && Clock::now() < end; ++k) {
                // Each player owns a block of runsEach recordings: with 3 each, player 2 sends
                // runs 6 to 8, and none is sent twice.
                const Recorded& run = runs[size_t(p * runsEach + k)];
                auto sent = timedCall("submit", [&] {
                    return c.Post("/api/v1/runs", auth,
                                  json{{"recording", sk::scores::encodeBase64(run.bytes)},
                                       {"tiles", run.tiles}}
                                      .dump(),
                                  "application/json");
                });
                if (!sent || sent->status != 200) {
                    ++lat.errors;
                    if (sent)
                        std::fprintf(stderr, "submit: %d %s\n", sent->status, sent->body.c_str());
                } else {
                    // This time is the service's own figure, taken from a response header, so it
                    // adds a latency but no request.
                    lat.add("verify", std::atof(sent->get_header_value("X-Verify-Ms").c_str()));
                }
                // Both boards are read even after a failed submission, so a run makes three
                // requests; a player with three runs makes ten, counting the account.
                for (const char* period : {"all", "week"}) {
                    auto b = timedCall("board", [&] {
                        return c.Get(std::string("/api/v1/boards/runner?period=") + period, auth);
                    });
                    if (!b || b->status != 200) {
                        ++lat.errors;
                        std::fprintf(stderr, "board: %s\n",
                                     b ? b->body.c_str() : httplib::to_string(b.error()).c_str());
                    }
                }
            }
        });
    for (auto& t : crowd) t.join();
    // Measured up to the slowest player's last answer, so it can exceed `seconds`.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);

    // Looking up "verify" creates an empty entry when nothing was verified; the table below then
    // shows it with n=0 and zero times.
    std::printf(
        "%d players, %d requests in %.2f s: %.1f requests/s, %zu runs verified (%.1f/s) "
        "with %d workers\n",
        players, requests.load(), elapsed, requests.load() / elapsed, lat.ms["verify"].size(),
        double(lat.ms["verify"].size()) / elapsed, workers);
    for (const auto& [kind, v] : lat.ms)
        std::printf("  %-8s n=%-5zu p50 %8.2f ms  p99 %8.2f ms\n", kind.c_str(), v.size(),
                    percentile(v, 0.5), percentile(v, 0.99));
    std::printf("errors: %d\n", lat.errors.load());
    std::filesystem::remove_all(dir);
    return lat.errors.load() == 0 ? 0 : 1;
}
