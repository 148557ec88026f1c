// The desktop game against the service, both as their programs run, on 127.0.0.1: a run played
// reaches the board, a run not worth sending is not sent, and a run played offline waits in the
// outbox and reaches the board at the next start.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "recordings.h"
#include "scores_fixture.h"

namespace sk::scores {
namespace {

using nlohmann::json;

class Service {
  public:
    explicit Service(const std::string& database, const std::string& log) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            if (FILE* err = std::fopen(log.c_str(), "a")) ::dup2(fileno(err), 2);
            ::execl(SCORES_BINARY, SCORES_BINARY, "--port", "0", "--database", database.c_str(),
                    nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        FILE* in = ::fdopen(out[0], "r");
        char line[64] = {};
        if (in && std::fgets(line, sizeof line, in)) std::sscanf(line, "port %d", &port_);
        if (in) std::fclose(in);
        EXPECT_GT(port_, 0);
    }
    ~Service() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    json board() {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get("/api/v1/boards/runner?period=all");
        return r ? json::parse(r->body) : json();
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The shipped settings with the service named.
std::string settingsFor(const std::string& url, const std::string& name) {
    std::ifstream in(SKARVEL_SOURCE_DIR "/settings/skarvel.ini");
    std::ostringstream s;
    for (std::string line; std::getline(in, line);)
        s << (line.starts_with("services_url") ? "services_url = " + url : line) << "\n";
    const std::string path = ::testing::TempDir() + std::to_string(::getpid()) + name;
    std::ofstream(path) << s.str();
    return path;
}

// Plays a headless run of the game with `settings`; its exit code.
int play(const std::string& settings, const std::string& save, const std::string& flags,
         const std::string& script) {
    const std::string scriptPath = save + ".script";
    std::ofstream(scriptPath) << script;
    const std::string cmd = "SKARVEL_SETTINGS=" + settings +
                            " " SKARVEL_BINARY " --headless --save " + save + " " + flags +
                            " --script " + scriptPath + " > " + save + ".log 2>&1";
    return std::system(cmd.c_str());
}

TEST(ScoresGameClient, APlayedRunReachesTheBoardAndTheTokenStaysOutOfTheSave) {
    const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_client_";
    const std::string log = dir + "service.log";
    Service service(testing::freshDatabase("sqlite"), log);
    const std::string settings =
        settingsFor("http://127.0.0.1:" + std::to_string(service.port()), "_client.ini");
    const std::string save = dir + "save.db";
    for (const char* f : {"", ".account", ".outbox"}) std::remove((save + f).c_str());

    // The run a player plays; --record keeps a copy to compare with.
    const std::string script = testing::handScript(5, 40);
    ASSERT_EQ(play(settings, save, "--seconds 40 --seed 5 --record " + dir + "run.skrv", script),
              0);
    const json board = service.board();
    ASSERT_EQ(board["size"], 1) << testing::readBytes(log);
    EXPECT_GT(board["top"][0]["tiles"].get<int>(), 0);
    EXPECT_EQ(board["top"][0]["name"].get<std::string>().rfind("Runner ", 0), 0u);

    // The account is a file of its own, its owner's only; its token is in neither the save nor
    // the recording (which the service keeps).
    struct stat st {};
    ASSERT_EQ(::stat((save + ".account").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string token =
        json::parse(testing::readBytes(save + ".account"))["token"].get<std::string>();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(testing::readBytes(save).find(token), std::string::npos);
    EXPECT_EQ(testing::readBytes(dir + "run.skrv").find(token), std::string::npos);
    EXPECT_EQ(testing::readBytes(log).find(token), std::string::npos);

    // The same run again is no new best: nothing is sent (no refusal reaches the log).
    ASSERT_EQ(play(settings, save, "--seconds 40 --seed 5", script), 0);
    EXPECT_EQ(testing::readBytes(log).find("refused run"), std::string::npos)
        << testing::readBytes(log);
    EXPECT_EQ(service.board()["size"], 1);
}

// A session of several runs: a later run that beats the first goes as the recording of that run
// alone (format 2, from its own start), which the service replays and puts on the board.
TEST(ScoresGameClient, ALaterBestOfASessionGoesAsItsOwnRunAndReachesTheBoard) {
    const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_session_";
    const std::string log = dir + "service.log";
    const std::string database = testing::freshDatabase("sqlite");
    Service service(database, log);
    const std::string settings =
        settingsFor("http://127.0.0.1:" + std::to_string(service.port()), "_session.ini");
    const std::string save = dir + "save.db";
    for (const char* f : {"", ".account", ".outbox"}) std::remove((save + f).c_str());

    // A first run left to fall at once, then a restart and a run played by hand, then more.
    std::string script = "0.5 tap StartButton\n12 tap RestartButton\n14 tap StartButton\n";
    std::istringstream hand(testing::handScript(7, 40));
    for (std::string line; std::getline(hand, line);) {
        double t = 0;
        if (line.find("tap") != std::string::npos || std::sscanf(line.c_str(), "%lf", &t) != 1)
            continue;
        std::ostringstream shifted;
        shifted << t + 14.5 << line.substr(line.find(' '));
        script += shifted.str() + "\n";
    }
    for (double t = 56; t < 90; t += 4)
        script += std::to_string(t) + " tap RestartButton\n" + std::to_string(t + 1.5) +
                  " tap StartButton\n";
    ASSERT_EQ(play(settings, save, "--seconds 90 --seed 8", script), 0)
        << testing::readBytes(save + ".log");
    EXPECT_EQ(testing::readBytes(log).find("refused run"), std::string::npos)
        << testing::readBytes(log);
    EXPECT_EQ(testing::readBytes(log).find("did not verify"), std::string::npos)
        << testing::readBytes(log);

    // What the service kept: the first run fell with no tile and was not worth sending; the
    // later bests went as the recordings of their runs alone.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.substr(7).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT recording, tiles FROM runs ORDER BY id", -1, &q, nullptr),
        SQLITE_OK);
    std::vector<std::pair<int, int>> runs;  // format, tiles
    while (sqlite3_step(q) == SQLITE_ROW) {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(q, 0));
        ASSERT_GE(sqlite3_column_bytes(q, 0), 6);
        runs.push_back({bytes[4], sqlite3_column_int(q, 1)});
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    ASSERT_GE(runs.size(), 1u) << testing::readBytes(save + ".log");
    for (const auto& [format, tiles] : runs) {
        EXPECT_EQ(format, 2);
        EXPECT_GT(tiles, 0);
    }
    EXPECT_EQ(service.board()["top"][0]["tiles"].get<int>(), runs.back().second);
}

TEST(ScoresGameClient, ARunPlayedOfflineWaitsAndGoesAtTheNextStart) {
    const std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_offline_";
    const std::string save = dir + "save.db";
    for (const char* f : {"", ".account", ".outbox"}) std::remove((save + f).c_str());
    const std::string database = testing::freshDatabase("sqlite");
    int port;
    {
        Service probe(database, dir + "service.log");  // a port that is free once it goes
        port = probe.port();
    }
    const std::string settings =
        settingsFor("http://127.0.0.1:" + std::to_string(port), "_offline.ini");
    ASSERT_EQ(play(settings, save, "--seconds 40 --seed 5", testing::handScript(5, 40)), 0);
    EXPECT_FALSE(testing::readBytes(save + ".outbox").empty()) << "the run was not kept";
    EXPECT_NE(testing::readBytes(save + ".log").find("cannot be reached"), std::string::npos);

    // The service is back (on its own port: a free one); the next start sends the kept run.
    Service service(database, dir + "service.log");
    const std::string again =
        settingsFor("http://127.0.0.1:" + std::to_string(service.port()), "_offline2.ini");
    ASSERT_EQ(play(again, save, "--seconds 3 --seed 2", "0.5 tap StartButton\n"), 0);
    EXPECT_EQ(service.board()["size"], 1) << testing::readBytes(dir + "service.log");
    EXPECT_TRUE(testing::readBytes(save + ".outbox").empty());
}

}  // namespace
}  // namespace sk::scores
