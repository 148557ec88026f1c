// Application services: the tick clock and the log.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/app.h"

namespace sk {
namespace {

// Ticks start at 0 on 0001-01-01, with years, months and days all counted from 1, so the second of
// January comes out as exactly one day of ticks.
TEST(TickClock, CivilDatesToTicks) {
    EXPECT_EQ(ticksFromCivil(1, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(ticksFromCivil(1, 1, 2, 0, 0, 0), 86400ull * kTicksPerSecond);
    // 1970-01-01 is 719162 days after 0001-01-01.
    EXPECT_EQ(ticksFromCivil(1970, 1, 1, 0, 0, 0), 719162ull * 86400 * kTicksPerSecond);
    // 2000-01-01, a well-known value of this clock: 630822816000000000.
    EXPECT_EQ(ticksFromCivil(2000, 1, 1, 0, 0, 0), 630822816000000000ull);
    // Leap day handling: 2024-03-01 is one day after 2024-02-29.
    EXPECT_EQ(ticksFromCivil(2024, 3, 1, 0, 0, 0) - ticksFromCivil(2024, 2, 29, 0, 0, 0),
              86400ull * kTicksPerSecond);
}

TEST(TickClock, RealClockIsLocalTimeAndFixedClockIsSteppable) {
    Application app;
    const uint64_t now = app.localTicks();
    EXPECT_GT(now, ticksFromCivil(2020, 1, 1, 0, 0, 0));
    EXPECT_LT(now, ticksFromCivil(2200, 1, 1, 0, 0, 0));
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0, while ticksFromCivil takes calendar
    // numbers, hence the two offsets.
    const uint64_t expect = ticksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                           local.tm_hour, local.tm_min, local.tm_sec);
    // Both values are unsigned, so the smaller is taken from the larger; a plain difference would
    // wrap to a huge number. The three seconds cover the time between the two clock readings and
    // the whole-second precision of std::time.
    EXPECT_LT(now > expect ? now - expect : expect - now, 3 * kTicksPerSecond);

    app.setFixedTicks(1000);
    app.advanceFixedTicks(24ull * 3600 * kTicksPerSecond);
    EXPECT_EQ(app.localTicks(), 1000 + 24ull * 3600 * kTicksPerSecond);
}

TEST(Log, KeepsEntriesAndWritesTheFileOneLineEach) {
    const std::string path = ::testing::TempDir() + "/skarvel_log_test.txt";
    std::remove(path.c_str());
    Log log;
    log.setEcho(false);
    ASSERT_TRUE(log.openFile(path));
    log.info("PELMOR BANNER REQUEST ARE MADE");
    log.error("VURAZ banner failed");
    EXPECT_TRUE(log.contains("VURAZ banner failed", LogLevel::Error));
    EXPECT_FALSE(log.contains("VURAZ banner failed", LogLevel::Info));
    EXPECT_EQ(log.count("PELMOR BANNER REQUEST ARE MADE"), 1u);
    // The log is still open here, so each line must have reached the file by the time its call
    // returned.
    std::ifstream f(path);
    std::string l1, l2;
    std::getline(f, l1);
    std::getline(f, l2);
    EXPECT_EQ(l1, "info: PELMOR BANNER REQUEST ARE MADE");
    EXPECT_EQ(l2, "error: VURAZ banner failed");
    EXPECT_FALSE(log.openFile("/nonexistent-dir/x/log.txt"));
}

// A log file must be a regular file: a pipe that no one reads would block the game before its
// first frame, a device may swallow every line. Each is refused at once, with the reason.
TEST(Log, AFileThatIsNotRegularIsRefusedWithoutWaiting) {
    const std::string dir = ::testing::TempDir() + "/skarvel_log_kinds_" + std::to_string(getpid());
    ::mkdir(dir.c_str(), 0755);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/full"), dir}) {
        SCOPED_TRACE(path);
        Log log;
        log.setEcho(false);
        std::string why;
        EXPECT_FALSE(log.openFile(path, &why));
        EXPECT_EQ(why.rfind("is not a regular file (", 0), 0u) << why;
    }
    std::remove(fifo.c_str());
    ::rmdir(dir.c_str());
}

// A log file that stops taking lines (here: a file-size limit, as a full disk would) is said
// once, on the log itself; the lines go on to the entries.
TEST(Log, AFileThatRefusesWritesIsReportedOnce) {
    const std::string path = ::testing::TempDir() + "/skarvel_log_limit.txt";
    std::remove(path.c_str());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
        const rlimit limit{300, 300};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Log log;
        log.setEcho(false);
        std::string out = log.openFile(path) ? "" : "not opened\n";
        for (int i = 0; i < 20; ++i) log.info("line " + std::to_string(i) + std::string(40, '.'));
        for (const LogEntry& e : log.entries())
            if (e.level == LogLevel::Error) out += e.text + "\n";
        out += "entries " + std::to_string(log.entries().size()) + "\n";
        if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char chunk[1024];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, size_t(n));
    ::close(fds[0]);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(out,
              "the log file " + path +
                  " cannot be written (File too large): lines from here on may be missing from "
                  "it\nentries 21\n");
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_LE(info.st_size, 300);
    std::remove(path.c_str());
}

// The entries kept in memory stay within the capacity however many lines a long session logs
// (the app keeps none: a duel logs two lines a match); the file gets every line regardless.
TEST(Log, KeepsNoMoreEntriesThanItsCapacity) {
    const std::string path = ::testing::TempDir() + "/skarvel_log_capacity.txt";
    for (const size_t capacity : {size_t(0), size_t(1), size_t(5), size_t(64)}) {
        SCOPED_TRACE(capacity);
        std::remove(path.c_str());
        Log log;
        log.setEcho(false);
        ASSERT_TRUE(log.openFile(path));
        log.setCapacity(capacity);
        for (int i = 0; i < 1000; ++i) log.info("scene loaded: gameMission " + std::to_string(i));
        EXPECT_LE(log.entries().size(), capacity);
        if (capacity > 0) {
            EXPECT_EQ(log.entries().back().text, "scene loaded: gameMission 999");
        }
        std::ifstream f(path);
        int lines = 0;
        for (std::string line; std::getline(f, line);) ++lines;
        EXPECT_EQ(lines, 1000);
    }
    std::remove(path.c_str());
}

// Points stderr at a file for the object's lifetime; text() reads what reached it so far.
class StderrFile {
  public:
    // The process id in the name keeps test processes running side by side from sharing one file.
    StderrFile() : path_(::testing::TempDir() + "/skarvel_stderr_" + std::to_string(getpid())) {
        std::fflush(stderr);
        // Keeps a second descriptor to the real stderr, which the destructor needs to put it back.
        saved_ = ::dup(2);
        std::FILE* f = std::fopen(path_.c_str(), "w");
        ::dup2(fileno(f), 2);
        // Closes only the descriptor fopen made; descriptor 2 still refers to the open file.
        std::fclose(f);
    }
    ~StderrFile() {
        // Flushes before the switch back, so that buffered text lands in the file and not on the
        // real stderr.
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        std::remove(path_.c_str());
    }
    std::string text() const {
        std::ifstream f(path_);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

  private:
    std::string path_;
    int saved_ = -1;
};

TEST(Log, HeldEchoWaitsForAFlushWhileEntriesAndTheFileDoNot) {
    const std::string path = ::testing::TempDir() + "/skarvel_log_held.txt";
    std::remove(path.c_str());
    // Declared outside the log's scope, so stderr still points at the file when the log's
    // destructor writes what it held.
    StderrFile err;
    {
        Log log;
        ASSERT_TRUE(log.openFile(path));
        log.info("before the hold");
        EXPECT_EQ(err.text(), "info: before the hold\n");
        log.holdEcho(true);
        log.info("held one");
        log.error("held two");
        EXPECT_EQ(err.text(), "info: before the hold\n");
        EXPECT_TRUE(log.contains("held two", LogLevel::Error));
        std::ifstream f(path);
        std::string line, all;
        while (std::getline(f, line)) all += line + "|";
        EXPECT_EQ(all, "info: before the hold|info: held one|error: held two|");

        log.flushEcho();
        EXPECT_EQ(err.text(), "info: before the hold\ninfo: held one\nerror: held two\n");

        // A long hold goes out by itself once it passes 64 KB, in order and whole.
        const std::string big(1000, 'x');
        // Each entry is 1,007 bytes with its "info: " and newline: 65 make 65,455 bytes, just
        // under 64 KB (65,536), and the 66th passes it.
        for (int i = 0; i < 70; ++i) log.info(big);
        const std::string soFar = err.text();
        EXPECT_GT(soFar.size(), 64u * 1024);
        EXPECT_EQ(soFar.back(), '\n');
        log.info("last, held when the log ends");
        // The hold outlasts both the explicit flush and the automatic one, so this entry stays
        // back until the log is destroyed.
        EXPECT_EQ(err.text(), soFar);
    }
    // Comparing the whole text shows that the pieces written by the flushes and the destructor
    // join without a lost, repeated or reordered line.
    std::string expected = "info: before the hold\ninfo: held one\nerror: held two\n";
    for (int i = 0; i < 70; ++i) expected += "info: " + std::string(1000, 'x') + "\n";
    EXPECT_EQ(err.text(), expected + "info: last, held when the log ends\n");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sk
