// A game killed with SIGKILL at a random moment loses no store write that had returned.
//
// Each trial forks a child that plays a game on autoplay with a fresh save file: the runner
// (with a shopper that funds itself and buys props through the shop's own operations) or the
// archery match. After every frame the child reads back the progress keys it has written and
// sends the changed ones through a pipe, one "key value" line each, then "end" for the frame;
// before a purchase it sends "buy PRICE". The parent kills the child at a seeded random moment,
// reopens the file and checks every key against the last complete frame it received: coins,
// best score, bought props, completed levels and the stored level never go back (coins may be
// lower only by the price of a purchase announced after that frame: its coin write may have
// returned before its prop write).

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/keys.h"
#include "content/scenes.h"
#include "platform/core/harness.h"
#include "platform/store.h"
#include "runner/play/RunnerAutoplay.h"
#include "runner/progress/GameManager.h"
#include "runner/progress/MenuScript.h"

namespace sk {
namespace {

// ---- Types ----------------------------------------------------------------------------------

using Values = std::map<std::string, int>;

// What the parent learnt from one child before the kill.
struct Received {
    Values lastFrame;      // every key's value as of the last complete frame
    int pendingSpend = 0;  // coins of purchases announced after that frame
    int frames = 0;        // complete frames received
};

// ---- Internal helpers -----------------------------------------------------------------------

constexpr int kPropPrices[8] = {100, 200, 300, 400, 500, 600, 700, 800};

std::vector<std::string> trackedKeys() {
    std::vector<std::string> k = {std::string(keys::coinsAmount), std::string(keys::totalTiles),
                                  std::string(keys::level)};
    for (std::string_view p : keys::propStatus) k.emplace_back(p);
    for (int n = 1; n <= 100; ++n) k.push_back(keys::levelComplete(n));
    return k;
}

void writeAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) _exit(3);
        done += size_t(n);
    }
}

// The child: plays until killed. Never returns.
[[noreturn]] void playUntilKilled(int fd, const std::string& path, uint64_t seed, bool archery) {
    Harness h({.fps = 60, .seed = seed});
    Engine& e = h.engine;
    e.log.setEcho(false);
    e.log.setCapacity(64);
    e.app.autoplay = true;
    e.setStore(std::make_unique<SaveStore>(path, e.log));
    if (!e.store().persistent()) _exit(4);
    registerContent(e);
    if (!archery) addRunnerAutoplay(e, 0, seed);
    e.loadSceneNow(archery ? "gameMission" : "0");
    std::mt19937_64 shopper(seed * 31 + 7);
    const std::vector<std::string> keysToSend = trackedKeys();
    Values sent;
    writeAll(fd, "ready\n");
    for (uint64_t frame = 0;; ++frame) {
        std::string out;
        if (!archery && frame % 20 == 0) {
            SceneObject* managers = e.findByName("GameManager");
            GameManager* gm = managers ? managers->get<GameManager>() : nullptr;
            MenuScript* menu = managers ? managers->get<MenuScript>() : nullptr;
            if (gm && menu) {
                gm->invoke("GIVE100COINS");
                const int prop = int(shopper() % 8);
                if (shopper() % 3 == 0 && e.store().getInt(keys::propStatus[size_t(prop)]) == 0) {
                    static const char* const kBuy[8] = {
                        "OOOOONClick_UNLOCK_Hat",       "OOOOONClick_UNLOCK_Glasses",
                        "OOOOONClick_UNLOCK_Moustache", "OOOOONClick_UNLOCK_Gun",
                        "OOOOONClick_UNLOCK_Sword",     "OOOOONClick_UNLOCK_Hammer",
                        "OOOOONClick_UNLOCK_Guitar",    "OOOOONClick_UNLOCK_Redman"};
                    writeAll(fd, "buy " + std::to_string(kPropPrices[prop]) + "\n");
                    menu->invoke(kBuy[prop]);
                }
                // The game keeps a mirror of the balance that the shop's writes do not update;
                // the shopper keeps it true, so that every coin write of the game builds on the
                // stored balance (otherwise a pickup writes an old balance back, a drop the check
                // would take for a lost write).
                GameManager::Coins = e.store().getInt(keys::coinsAmount);
            }
        }
        h.step(1);
        for (const std::string& k : keysToSend) {
            const int v = e.store().getInt(k, 0);
            auto it = sent.find(k);
            if (it == sent.end() || it->second != v) {
                sent[k] = v;
                out += k + " " + std::to_string(v) + "\n";
            }
        }
        out += "end\n";
        writeAll(fd, out);
    }
}

// Reads what the child sent until `deadline`; returns false when the child died first.
bool readUntil(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline,
               bool stopAtReady) {
    char chunk[65536];
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
        if (ms <= 0) return true;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return true;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
        if (stopAtReady && buffer.find("ready\n") != std::string::npos) return true;
    }
}

// Parses the complete lines of what the child sent.
Received parse(const std::string& text) {
    Received r;
    Values frame;
    int pending = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line cut short by the kill
        if (line == "ready") continue;
        if (line == "end") {
            for (auto& [k, v] : frame) r.lastFrame[k] = v;
            frame.clear();
            r.pendingSpend = 0;
            pending = 0;
            ++r.frames;
            continue;
        }
        std::istringstream l(line);
        std::string key;
        int value = 0;
        l >> key >> value;
        if (key == "buy") {
            pending += value;
            r.pendingSpend = pending;
        } else {
            frame[key] = value;
        }
    }
    return r;
}

struct TrialResult {
    int frames = 0;
    std::string failure;  // empty when nothing was lost
};

TrialResult runTrial(int trial, uint64_t seed, bool archery, int killAfterMs) {
    TrialResult result;
    const std::string path = ::testing::TempDir() + "/sigkill_" + std::to_string(getpid()) + "_" +
                             std::to_string(trial) + ".db";
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::remove((path + suffix).c_str());
    int fds[2];
    if (::pipe(fds) != 0) return {0, "no pipe"};
    const pid_t pid = ::fork();
    if (pid < 0) return {0, "no fork"};
    if (pid == 0) {
        ::close(fds[0]);
        playUntilKilled(fds[1], path, seed, archery);
    }
    ::close(fds[1]);
    std::string buffer;
    const auto start = std::chrono::steady_clock::now();
    readUntil(fds[0], buffer, start + std::chrono::seconds(20), true);
    bool alive =
        readUntil(fds[0], buffer,
                  std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs), false);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Whatever was already in the pipe was sent before the kill.
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) buffer.append(chunk, size_t(n));
    ::close(fds[0]);
    if (!alive || !WIFSIGNALED(status)) {
        result.failure = "the child ended before the kill (status " + std::to_string(status) + ")";
        return result;
    }
    const Received got = parse(buffer);
    result.frames = got.frames;

    Log log;
    log.setEcho(false);
    SaveStore reopened(path, log);
    if (!reopened.persistent()) {
        result.failure = "the killed game's file did not reopen: " + reopened.problem();
        return result;
    }
    if (log.contains("corrupt")) result.failure = "the killed game's file was corrupt";
    std::ostringstream lost;
    for (const auto& [key, value] : got.lastFrame) {
        const int stored = reopened.getInt(key, 0);
        const int allowed = key == keys::coinsAmount ? value - got.pendingSpend : value;
        if (stored < allowed)
            lost << key << " had " << value << " written, the file holds " << stored << "; ";
    }
    result.failure += lost.str();
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) std::remove((path + suffix).c_str());
    return result;
}

// Asked in a child, so that the test process starts no engine thread before it forks.
bool archeryRegistered() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        Harness h;
        h.engine.log.setEcho(false);
        registerContent(h.engine);
        _exit(h.engine.scenes.findByNameOrNumber("gameMission") ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(SigKill, NoReturnedWriteIsLostAtAnyMoment) {
    const bool archery = archeryRegistered();
    if (!archery)
        std::printf("the scene \"gameMission\" is not registered: every trial plays the runner\n");
    constexpr int kTrials = 300;
    constexpr int kParallel = 8;
    std::mt19937 random(20261223);
    struct Plan {
        uint64_t seed;
        bool archery;
        int killAfterMs;
    };
    std::vector<Plan> plans;
    for (int t = 0; t < kTrials; ++t)
        plans.push_back({uint64_t(t + 1), archery && t % 3 == 2, int(random() % 400)});

    // Trials run in batches of children at once: each child is its own process and file.
    int framesSeen = 0, withProgress = 0;
    for (int first = 0; first < kTrials; first += kParallel) {
        std::vector<pid_t> workers;
        std::vector<int> pipes;
        for (int t = first; t < std::min(kTrials, first + kParallel); ++t) {
            int fds[2];
            ASSERT_EQ(::pipe(fds), 0);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(fds[0]);
                const TrialResult r = runTrial(t, plans[size_t(t)].seed, plans[size_t(t)].archery,
                                               plans[size_t(t)].killAfterMs);
                writeAll(fds[1], std::to_string(r.frames) + "\n" + r.failure);
                _exit(0);
            }
            ::close(fds[1]);
            workers.push_back(pid);
            pipes.push_back(fds[0]);
        }
        for (size_t i = 0; i < workers.size(); ++i) {
            std::string text;
            char chunk[4096];
            ssize_t n;
            while ((n = ::read(pipes[i], chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
            ::close(pipes[i]);
            int status = 0;
            ::waitpid(workers[i], &status, 0);
            const int t = first + int(i);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << t;
            const size_t nl = text.find('\n');
            ASSERT_NE(nl, std::string::npos) << "trial " << t;
            const int frames = std::stoi(text.substr(0, nl));
            framesSeen += frames;
            if (frames > 0) ++withProgress;
            EXPECT_EQ(text.substr(nl + 1), "")
                << "trial " << t << (plans[size_t(t)].archery ? " (archery)" : " (runner)")
                << ", killed after " << plans[size_t(t)].killAfterMs << " ms";
        }
    }
    // The kills must land while the games play, not before they start.
    EXPECT_GT(withProgress, kTrials * 3 / 4);
    std::printf("%d trials, %d frames played before the kills\n", kTrials, framesSeen);
}

// Starts a child that opens a store on `path` and writes to it until killed; when `started` is
// given the child writes one byte to it after its first write.
pid_t startFirstRun(const std::string& path, int started = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        Log log;
        log.setEcho(false);
        SaveStore store(path, log);
        store.setInt("coinsAmount", 1);
        if (started >= 0 && ::write(started, "x", 1) != 1) _exit(3);
        for (int i = 2;; ++i) store.setInt("coinsAmount", i);
    }
    return pid;
}

// How long a first start takes on this machine, from the fork to the first write returning.
std::chrono::microseconds firstRunTime(const std::string& dir) {
    std::vector<std::chrono::microseconds> times;
    for (int run = 0; run < 5; ++run) {
        const std::string path = dir + "/calibrate" + std::to_string(run) + ".db";
        int fds[2];
        if (::pipe(fds) != 0) return std::chrono::milliseconds(5);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = startFirstRun(path, fds[1]);
        char c = 0;
        const bool ok = ::read(fds[0], &c, 1) == 1;
        const auto took = std::chrono::steady_clock::now() - start;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);
        ::close(fds[1]);
        if (ok) times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(took));
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    }
    if (times.empty()) return std::chrono::milliseconds(5);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A kill during the very first start, while the save file is being created, leaves a file that
// the next start opens as it is: no error line, no moved-aside copy, and what was written is
// there.
TEST(SigKill, AKillWhileTheSaveFileIsCreatedLeavesAStoreTheNextStartOpens) {
    constexpr int kTrials = 200;
    std::mt19937 random(20261225);
    const std::string dir = ::testing::TempDir() + "/sigkill_first_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // Kills spread from the fork to twice the time a first write takes: before the file
    // exists, while it is empty, while SQLite sets it up, and after the first writes.
    const auto span = 2 * firstRunTime(dir);
    int emptyFiles = 0, withValue = 0;
    for (int t = 0; t < kTrials; ++t) {
        const std::string path = dir + "/save" + std::to_string(t) + ".db";
        const auto killAfter = std::chrono::microseconds(random() % uint32_t(span.count() + 1));
        const pid_t pid = startFirstRun(path);
        ASSERT_GE(pid, 0);
        std::this_thread::sleep_for(killAfter);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::error_code ec;
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == 0)
            ++emptyFiles;

        Log log;
        log.setEcho(false);
        SaveStore reopened(path, log);
        EXPECT_TRUE(reopened.persistent()) << "trial " << t << ": " << reopened.problem();
        for (const LogEntry& e : log.entries())
            EXPECT_NE(e.level, LogLevel::Error) << "trial " << t << ": " << e.text;
        withValue += reopened.hasKey("coinsAmount");
        for (const auto& f : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(f.path().filename().string().find(".corrupt-"), std::string::npos)
                << "trial " << t << ": " << f.path();
    }
    std::filesystem::remove_all(dir);
    std::printf(
        "%d kills within %lld us of the first start: %d left an empty file, %d a "
        "written value\n",
        kTrials, static_cast<long long>(span.count()), emptyFiles, withValue);
    // The kills must cover both ends: files still empty and stores already written.
    EXPECT_GT(emptyFiles, 0);
    EXPECT_GT(withValue, 0);
}

}  // namespace
}  // namespace sk
