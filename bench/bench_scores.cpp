// The scores service's costs: replaying a run (what bounds verification), and the three board
// reads at a million players on SQLite and on PostgreSQL. Board reads report p50 and p99 in
// microseconds beside the mean (counters p50_us, p99_us): rank and "around" cost more the
// lower the player stands, so each iteration picks a player at random.
//
//   build/bench/bench_scores                         SQLite only
//   tests/scores/postgres.sh build/bench/bench_scores  both
//   SKARVEL_BENCH_PLAYERS=100000 build/bench/bench_scores   a smaller board
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "scores/database.h"
#include "scores/replay_verifier.h"

namespace {

using namespace sk::scores;

// Both the fills and the random picks use this count. The fills give accounts the ids 1 to n and
// the rank and around benchmarks draw from 1 to players(), so the variable has to stay the same
// for the whole process.
int64_t players() {
    const char* env = std::getenv("SKARVEL_BENCH_PLAYERS");
    return env ? std::atoll(env) : 1000000;
}

// ---- Replaying a run ------------------------------------------------------------------------

std::string twoMinuteRun() {
    // A hand-like script: a press, drags and a release at wavering gaps, for 120 s.
    std::mt19937 rng(11);
    // A gesture is six steps and a further 0.05 s, so it lasts 0.35 to 0.53 s, with a rest of 0.2
    // to 0.9 s after it. The fixed seed repeats the same script on each run.
    std::uniform_real_distribution<double> step(0.05, 0.08), rest(0.2, 0.9);
    std::uniform_int_distribution<int> move(-120, 120);
    std::ostringstream s;
    s << "0.5 tap StartButton\n";
    int x = 540;
    for (double t = 1.2; t < 120;) {
        s << t << " press " << x << " 1400\n";
        for (int k = 0; k < 6; ++k) {
            t += step(rng);
            // x carries over from one gesture to the next, so the finger wanders; the clamp keeps
            // it between 100 and 980. From 950, a move of 100 ends at 980.
            x = std::clamp(x + move(rng), 100, 980);
            s << t << " drag " << x << " 1400\n";
        }
        t += 0.05;
        s << t << " release " << x << " 1400\n";
        t += rest(rng);
    }
    const std::string dir = "/tmp/skarvel_bench_scores_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game is started to read it.
    std::ofstream(dir + "/script") << s.str();
    const std::string cmd = std::string(SKARVEL_BINARY) + " --headless --seconds 120 --save " +
                            dir + "/save.db --record " + dir + "/run.skrv --script " + dir +
                            "/script > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    std::ifstream in(dir + "/run.skrv", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove_all(dir);
    return bytes.str();
}

void BM_VerifyTwoMinuteRun(benchmark::State& state) {
    // Static, because the library may call this function several times while it settles on an
    // iteration count; the game is played and recorded once, outside the timed loop.
    static const std::string run = twoMinuteRun();
    auto verifier = makeReplayVerifier(1296000);
    const auto later = std::chrono::steady_clock::now() + std::chrono::hours(24);
    for (auto _ : state) {
        const Verdict v = verifier->verify(run, later);
        // A run that is not verified turns the result into an error carrying the verifier's
        // detail, so the time of a rejected run is not taken for the cost of a full replay.
        if (v.outcome != Verdict::Outcome::Verified) state.SkipWithError(v.detail.c_str());
        benchmark::DoNotOptimize(v.tiles);
    }
    state.SetItemsProcessed(state.iterations());  // items/s: runs verified per second, one core
    state.counters["recording_bytes"] = double(run.size());
}
BENCHMARK(BM_VerifyTwoMinuteRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- A board of a million players -----------------------------------------------------------

// Fills a fresh database of each backend with `n` players and their bests (all time), tiles
// drawn from a long-tailed spread as real boards have, many ties at the bottom.
void fillSqlite(const std::string& path, int64_t n) {
    openDatabase("sqlite:" + path);  // the schema
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *acc = nullptr, *run = nullptr, *best = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO accounts (id, token_hash, name, name_key, created_at) VALUES "
                       "(?1, 'h' || ?1, 'Runner ' || ?1, 'runner ' || ?1, 0)",
                       -1, &acc, nullptr);
    // Each player has one run whose id equals the account id, which is why the bests insert below
    // can use ?1 for both account_id and run_id.
    sqlite3_prepare_v2(db,
                       "INSERT INTO runs (id, account_id, recording_hash, run_key, tiles, digest, "
                       "simulation_version, submitted_at, week, recording) VALUES (?1, ?1, 'r' "
                       "|| ?1, 'k' || ?1, ?2, 'd', '1', ?3, 0, x'00')",
                       -1, &run, nullptr);
    // rank_key is the negated tile count, so ascending order puts the best first: 250 tiles give
    // -250, ahead of -40.
    sqlite3_prepare_v2(db,
                       "INSERT INTO bests (week, account_id, tiles, achieved_at, run_id, "
                       "rank_key) VALUES (0, ?1, ?2, ?3, ?1, -?2)",
                       -1, &best, nullptr);
    std::mt19937_64 rng(1);
    // The mean is 60 tiles. The cast below drops the fraction, so draws under 1 become 0: about
    // 1.7% of players, some 16,500 in a million, tie there.
    std::exponential_distribution<double> tiles(1.0 / 60);
    for (int64_t i = 1; i <= n; ++i) {
        const int64_t t = int64_t(tiles(rng)), at = int64_t(rng() % 10000000);
        sqlite3_bind_int64(acc, 1, i);
        sqlite3_step(acc);
        sqlite3_reset(acc);
        // Both statements number their parameters alike (id, tiles, time), so one loop binds both
        // and a player's best agrees with the run it points to.
        for (sqlite3_stmt* s : {run, best}) {
            sqlite3_bind_int64(s, 1, i);
            sqlite3_bind_int64(s, 2, t);
            sqlite3_bind_int64(s, 3, at);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
    }
    // The statements go before the connection, since sqlite3_close refuses to close while any are
    // unfinalized.
    sqlite3_finalize(acc);
    sqlite3_finalize(run);
    sqlite3_finalize(best);
    sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The draws go through a temporary table so that runs and bests read the same tiles and time for a
// player; calling random() in each insert would make them disagree. random() stays below 1, so the
// logarithm never sees 0; a draw of 0.5 gives 41 tiles.
bool fillPostgres(const std::string& conninfo, int64_t n) {
    openDatabase(conninfo);
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) return false;
    // The same spread as SQLite's, drawn by the server.
    const std::string sql =
        "SELECT setseed(0.5);"
        "INSERT INTO accounts (id, token_hash, name, name_key, created_at) SELECT i, 'h' || i, "
        "'Runner ' || i, 'runner ' || i, 0 FROM generate_series(1, " +
        std::to_string(n) +
        ") i;"
        "CREATE TEMP TABLE draws AS SELECT i, floor(-60 * ln(1 - random()))::bigint AS tiles, "
        "floor(random() * 10000000)::bigint AS at FROM generate_series(1, " +
        std::to_string(n) +
        ") i;"
        "INSERT INTO runs (id, account_id, recording_hash, run_key, tiles, digest, "
        "simulation_version, submitted_at, week, recording) SELECT i, i, 'r' || i, 'k' || i, "
        "tiles, 'd', '1', at, 0, '\\x00' FROM draws;"
        "INSERT INTO bests (week, account_id, tiles, achieved_at, run_id, rank_key) SELECT 0, i, "
        "tiles, at, i, -tiles FROM draws;"
        "ANALYZE;";
    // PQexec sends the statements as one implicit transaction and returns the last result, or the
    // error that stopped them, so a failure leaves none of the rows behind.
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "bench_scores: %s\n", PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return ok;
}

// Builds a backend's board on first request, before the caller's timed loop, and keeps it for
// later benchmarks. A null return means there is no board, and callers skip; the entry stays null,
// so the next call tries again.
Database* board(const std::string& backend) {
    static std::map<std::string, std::unique_ptr<Database>> made;
    // A reference into the map: assigning to db below is what stores the board.
    auto& db = made[backend];
    if (db) return db.get();
    const int64_t n = players();
    if (backend == "sqlite") {
        const std::string path = "/tmp/skarvel_bench_board_" + std::to_string(::getpid()) + ".db";
        for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
        fillSqlite(path, n);
        db = openDatabase("sqlite:" + path);
    } else {
        const char* server = std::getenv("SKARVEL_TEST_POSTGRES");
        if (!server) return nullptr;
        const std::string name = "bench_board_" + std::to_string(::getpid());
        // CREATE DATABASE needs a connection to a database that already exists, hence the one to
        // "postgres" first.
        PGconn* c = PQconnectdb((std::string(server) + "/postgres").c_str());
        PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
        PQfinish(c);
        const std::string conninfo = std::string(server) + "/" + name;
        if (!fillPostgres(conninfo, n)) return nullptr;
        db = openDatabase(conninfo);
    }
    return db.get();
}

// Times each iteration of `read` and reports p50/p99.
template <class F>
void timed(benchmark::State& state, F read) {
    std::vector<double> us;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(us.begin(), us.end());
    if (us.empty()) return;
    state.counters["p50_us"] = us[us.size() / 2];
    // With 1000 samples p50 is us[500] and p99 is us[990]; with a single sample both are us[0].
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["players"] = double(players());
}

void BM_BoardTop100(benchmark::State& state, std::string backend) {
    Database* db = board(backend);
    if (!db) return state.SkipWithError("no PostgreSQL (run under tests/scores/postgres.sh)");
    timed(state, [&] { benchmark::DoNotOptimize(db->top(0, 100)); });
}

void BM_BoardRank(benchmark::State& state, std::string backend) {
    Database* db = board(backend);
    if (!db) return state.SkipWithError("no PostgreSQL (run under tests/scores/postgres.sh)");
    // The remainder runs from 0 to n - 1, and adding 1 gives ids 1 to n, all of them filled in.
    // The fixed seed repeats the same sequence of players.
    std::mt19937_64 rng(3);
    timed(state, [&] { benchmark::DoNotOptimize(db->rowOf(0, int64_t(rng() % players()) + 1)); });
}

void BM_BoardAround(benchmark::State& state, std::string backend) {
    Database* db = board(backend);
    if (!db) return state.SkipWithError("no PostgreSQL (run under tests/scores/postgres.sh)");
    std::mt19937_64 rng(4);
    timed(state,
          [&] { benchmark::DoNotOptimize(db->around(0, int64_t(rng() % players()) + 1, 4, 5)); });
}

// Benchmarks run in the order registered, so the first one selected for a backend pays for filling
// its board, outside its timing. Filtering by name to one backend leaves the other's board
// unbuilt.
BENCHMARK_CAPTURE(BM_BoardTop100, sqlite, std::string("sqlite"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardRank, sqlite, std::string("sqlite"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardAround, sqlite, std::string("sqlite"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardTop100, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardRank, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardAround, postgresql, std::string("postgresql"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
