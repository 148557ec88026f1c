// The service as its program runs: started from its binary on 127.0.0.1, killed with SIGKILL in
// the middle of submissions (no accepted run may be lost), and two instances sharing one
// PostgreSQL database.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "recordings.h"
#include "replay/recording.h"
#include "replay/run_score.h"
#include "scores/identity.h"
#include "scores/server.h"
#include "scores_fixture.h"

namespace sk::scores {
namespace {

using nlohmann::json;

// One skarvel-scores process; its port is read from the line it prints.
class ServiceProcess {
  public:
    // Forks and runs the real binary with its stdout on a pipe, then blocks until the port line
    // arrives. Port 0 lets the system pick a free port, so several instances can run side by side.
    explicit ServiceProcess(const std::string& database) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // Opened for appending, so a restarted or second instance adds to the same log instead
            // of erasing it.
            const std::string log = ::testing::TempDir() + "scores_process.log";
            FILE* err = std::fopen(log.c_str(), "a");
            if (err) ::dup2(fileno(err), 2);
            ::execl(SCORES_BINARY, SCORES_BINARY, "--port", "0", "--database", database.c_str(),
                    "--workers", "2", "--queue", "64", "--http-threads", "32",
                    "--submissions-per-account-per-hour", "100000",
                    "--accounts-per-address-per-hour", "100000", "--address-requests-per-minute",
                    "1000000", nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own write end by now. Otherwise a child that died without
        // printing would leave fgets waiting forever instead of seeing end of file.
        FILE* in = ::fdopen(out[0], "r");
        char line[64] = {};
        if (in && std::fgets(line, sizeof line, in)) std::sscanf(line, "port %d", &port_);
        if (in) std::fclose(in);
        EXPECT_GT(port_, 0) << "the service did not start";
    }
    // Does nothing if the test has already killed the process, because pid_ is then -1.
    ~ServiceProcess() { kill(SIGTERM); }
    // Sends the signal and waits for the process to end, so on return it is gone and reaped. The
    // guard matters because ::kill with 0 or -1 would signal a whole group of processes.
    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    // Stays 0 when no port line could be read, which the constructor reports as a failure.
    int port_ = 0;
};

// Returns the new account's token, or an empty string when there is no answer or a status other
// than 201.
std::string signUp(int port) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/api/v1/accounts", "{}", "application/json");
    return r && r->status == 201 ? json::parse(r->body)["token"].get<std::string>() : "";
}

// Returns the HTTP status, or 0 when no answer came, as when the service dies mid-request. A 0
// does not tell whether the run was stored.
int submit(int port, const std::string& token, const std::string& recording, int64_t tiles) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(std::chrono::seconds(30));
    auto r = c.Post("/api/v1/runs", {{"Authorization", "Bearer " + token}},
                    json{{"recording", encodeBase64(recording)}, {"tiles", tiles}}.dump(),
                    "application/json");
    return r ? r->status : 0;
}

// Distinct real runs (a seed each), with their tiles.
struct SubmittedRun {
    std::string bytes;
    // -1 until claimedTiles fills it in.
    int64_t tiles;
};
// Seeds count up from 100, so 24 runs use 100 to 123. Another call repeats the same seeds; the tag
// only sets the recording's name.
std::vector<SubmittedRun> makeRuns(int n, const std::string& tag) {
    std::vector<SubmittedRun> runs;
    for (int i = 0; i < n; ++i) {
        const uint32_t seed = uint32_t(100 + i);
        SubmittedRun r;
        r.bytes = testing::recordRun(tag + std::to_string(i),
                                     "--seconds 8 --seed " + std::to_string(seed),
                                     testing::handScript(seed, 8));
        r.tiles = -1;
        runs.push_back(std::move(r));
    }
    return runs;
}

// The tiles a recording claims (what the game sends beside it).
int64_t claimedTiles(const std::string& bytes) {
    // The span only views the bytes, so they must outlive the parsing.
    const auto p = replay::parseRecording(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(p.recording) << p.error;
    return p.recording ? sk::replay::runScore(*p.recording, p.recording->final) : -1;
}

class ScoresServiceKill : public ::testing::TestWithParam<std::string> {};

TEST_P(ScoresServiceKill, ASigkillDuringSubmissionsLosesNoAcceptedRun) {
    const std::string database = testing::freshDatabase(GetParam());
    std::vector<SubmittedRun> runs = makeRuns(24, "kill");
    for (SubmittedRun& r : runs) r.tiles = claimedTiles(r.bytes);

    auto service = std::make_unique<ServiceProcess>(database);
    const int port = service->port();
    std::vector<std::string> tokens;
    // One account for each sender thread.
    for (int i = 0; i < 4; ++i) tokens.push_back(signUp(port));

    std::vector<int> status(runs.size(), 0);
    std::atomic<int> answered{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([&, t] {
            // Thread t takes every fourth run from t on, so thread 1 sends 1, 5, 9, 13, 17 and 21.
            // No two threads write the same status slot, so the vector needs no lock.
            for (size_t i = size_t(t); i < runs.size(); i += 4) {
                status[i] = submit(port, tokens[size_t(t)], runs[i].bytes, runs[i].tiles);
                // Counts every finished call, whatever its status.
                ++answered;
            }
        });
    // Kill the service once some runs are in and others on their way.
    while (answered.load() < 8) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // At least 8 of the 24 calls have returned here. Those cut off or sent later come back as 0.
    service->kill(SIGKILL);
    for (auto& s : senders) s.join();

    int accepted = 0;
    auto db = openDatabase(database);
    for (size_t i = 0; i < runs.size(); ++i) {
        // Only a 200 is a promise to keep the run; an unanswered one may or may not be in the
        // database.
        if (status[i] != 200) continue;
        ++accepted;
        EXPECT_TRUE(db->runOwner(sha256Hex(runs[i].bytes), "")) << "run " << i << " was lost";
    }
    // Holds only if the calls that finished before the kill were accepted, not merely answered.
    EXPECT_GE(accepted, 8);
    EXPECT_LT(accepted, int(runs.size())) << "the kill came after every run";
    // A restarted service serves the same board.
    db.reset();
    // The new process picks its own port, so the client below must not reuse the old one.
    ServiceProcess again(database);
    httplib::Client c("127.0.0.1", again.port());
    auto board = c.Get("/api/v1/boards/runner?period=all");
    ASSERT_TRUE(board);
    EXPECT_GE(json::parse(board->body)["size"].get<int>(), 1);
}

// The backend's name becomes the test's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ScoresServiceKill, ::testing::ValuesIn(testing::backends()),
                         [](const auto& info) { return info.param; });

TEST(ScoresServiceProcess, TwoInstancesShareOnePostgresql) {
    if (testing::postgresServer().empty())
        GTEST_SKIP() << "no PostgreSQL (tests/scores/postgres.sh starts one)";
    const std::string database = testing::freshDatabase("postgresql");
    std::vector<SubmittedRun> runs = makeRuns(6, "pg");
    for (SubmittedRun& r : runs) r.tiles = claimedTiles(r.bytes);
    // The second instance starts only after the first has printed its port, since each constructor
    // waits for that line.
    ServiceProcess a(database), b(database);
    const std::string ada = signUp(a.port());
    const std::string bob = signUp(b.port());
    // An account made on one instance is known to the other.
    httplib::Client cb("127.0.0.1", b.port());
    EXPECT_EQ(cb.Get("/api/v1/me", {{"Authorization", "Bearer " + ada}})->status, 200);

    // The same run sent to both at once by its owner: one 200, one 409.
    int first = 0, second = 0;
    std::thread ta([&] { first = submit(a.port(), ada, runs[0].bytes, runs[0].tiles); });
    std::thread tb([&] { second = submit(b.port(), ada, runs[0].bytes, runs[0].tiles); });
    ta.join();
    tb.join();
    // Either instance may win, so the statuses are compared in sorted order. A lost connection
    // would give 0 and fail here.
    EXPECT_EQ(std::min(first, second), 200);
    EXPECT_EQ(std::max(first, second), 409);
    // Runs spread over both instances reach one board, read the same from either.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_EQ(
            submit(i % 2 ? a.port() : b.port(), i < 4 ? ada : bob, runs[i].bytes, runs[i].tiles),
            200);
    httplib::Client ca("127.0.0.1", a.port());
    const json fromA = json::parse(ca.Get("/api/v1/boards/runner?period=all")->body);
    const json fromB = json::parse(cb.Get("/api/v1/boards/runner?period=all")->body);
    EXPECT_EQ(fromA["top"], fromB["top"]);
    // Runs 0 to 3 are ada's, 4 and 5 bob's, so six runs make two entries: the board counts
    // accounts, not runs.
    EXPECT_EQ(fromA["size"], 2);
}

}  // namespace
}  // namespace sk::scores
