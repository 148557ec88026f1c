// Tests of the save store against the disk it lives on: a disk that fills up and frees again,
// a disk full from the start, a save file that cannot be written, one file reached by several
// names, a game started on the save while another moves it aside, a save where files cannot be
// locked, an empty file.

// ---- Includes -------------------------------------------------------------------------------
#include <fcntl.h>
#include <linux/audit.h>    // AUDIT_ARCH_*, for the seccomp filter
#include <linux/filter.h>   // sock_filter
#include <linux/seccomp.h>  // a kernel answer made for a test (ENOLCK)
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>  // offsetof
#include <cstring>
#include <vector>

#include "platform/sqlite/save_store_hooks.h"
#include "store_test_support.h"

namespace sk {
namespace {

using namespace store_test;

// ---- Internal helpers -----------------------------------------------------------------------

// A store holding some progress, closed (so all of it is in the database file).
void makeStoreWithProgress(const std::string& path) {
    Log quiet;
    quiet.setEcho(false);
    SaveStore store(path, quiet);
    ASSERT_TRUE(store.persistent()) << store.problem();
    store.setInt("coinsAmount", 1250);
    store.setInt("totalTiles", 77);
    store.setString("LastRewarded", "638000000000000000");
}

// The lines of `text` that start with `prefix`.
int linesStartingWith(const std::string& text, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        n += text.compare(at, prefix.size(), prefix) == 0;
        const size_t nl = text.find('\n', at);
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return n;
}

int infoWith(const Log& log, std::string_view part) {
    int n = 0;
    for (const LogEntry& e : log.entries())
        n += e.level == LogLevel::Info && e.text.find(part) != std::string::npos;
    return n;
}

// Runs `body` in a child process and returns what it returned there.
std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string out = body();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) out.append(chunk, size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return out;
}

// Runs `body` in a child process as the unprivileged user "nobody" (when the test runs as
// root: root may write any file, so a read-only file is only read-only to someone else) and
// returns what the child returned.
std::string runAsNobody(const std::function<std::string()>& body) {
    return runInChild([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return std::string("cannot become nobody");
        return body();
    });
}

class SaveStoreDiskTest : public SaveStoreTest {};

// ---- A disk that fills up -------------------------------------------------------------------

// Writes that fail while the disk is full reach the file with the first write that succeeds
// afterwards, and the log says so only then; the keys need not be written again.
TEST_F(SaveStoreDiskTest, WritesRefusedByAFullDiskReachTheFileWithTheNextWrite) {
    SmallDisk disk(512);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const std::string file = disk.dir() + "/save.db";
    SaveStore store(file, log);
    ASSERT_TRUE(store.persistent()) << store.problem();
    store.setInt("level", 1);

    disk.fill();
    for (int n = 1; n <= 23; ++n) store.setInt("levelComplete" + std::to_string(n), 1);
    store.setString("LastRewarded", std::string(3000, '7'));
    ASSERT_EQ(errorsWith("a write failed"), 1) << "the full disk refused no write";
    EXPECT_EQ(rowInFile(file, "levelComplete2"), std::nullopt);
    EXPECT_EQ(store.getInt("levelComplete2"), 1);  // the game goes on from memory

    // Still full: a further write fails too, and nothing claims the file is reached.
    store.setInt("level", 24);
    EXPECT_EQ(infoWith(log, "writes reach the file again"), 0);

    disk.unfill();
    store.setInt("coinsAmount", 5);
    EXPECT_EQ(infoWith(log, "writes reach the file again"), 1);
    for (int n = 1; n <= 23; ++n)
        EXPECT_EQ(rowInFile(file, "levelComplete" + std::to_string(n)), (Row{"integer", "1"}))
            << "levelComplete" << n;
    EXPECT_EQ(rowInFile(file, "level"), (Row{"integer", "24"}));
    EXPECT_EQ(rowInFile(file, "LastRewarded"), (Row{"text", std::string(3000, '7')}));
    EXPECT_EQ(rowInFile(file, "coinsAmount"), (Row{"integer", "5"}));
}

// Closing the store writes what a full disk refused, once there is room again; an erase that
// failed is carried out too, before the writes that followed it.
TEST_F(SaveStoreDiskTest, ClosingWritesWhatAFullDiskRefusedAndAnEraseIsNotLost) {
    SmallDisk disk(512);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const std::string file = disk.dir() + "/save.db";
    {
        SaveStore store(file, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        store.setInt("old", 1);
        disk.fill();
        store.setString("big", std::string(8000, 'b'));  // cannot fit
        store.deleteAll();
        store.setInt("200Score", 1);
        store.setInt("hat_status", 1);
        ASSERT_GE(errorsWith("a write failed"), 1) << "the full disk refused no write";
        disk.unfill();
    }
    EXPECT_EQ(rowInFile(file, "old"), std::nullopt);
    EXPECT_EQ(rowInFile(file, "big"), std::nullopt);
    EXPECT_EQ(rowInFile(file, "200Score"), (Row{"integer", "1"}));
    EXPECT_EQ(rowInFile(file, "hat_status"), (Row{"integer", "1"}));
    EXPECT_EQ(rowsInFile(file), 2);
}

// A disk full from the start: the store cannot be written, but the player sees what the file
// holds, is told that this session is not saved, and the file is left as it was.
TEST_F(SaveStoreDiskTest, AFullDiskAtStartShowsTheSavedProgressAndLeavesTheFileAlone) {
    SmallDisk disk(512);
    if (!disk.available()) GTEST_SKIP() << disk.why();
    const std::string file = disk.dir() + "/save.db";
    makeStoreWithProgress(file);
    disk.fill();
    const std::string before = readFile(file);
    {
        SaveStore store(file, log);
        EXPECT_FALSE(store.persistent());
        EXPECT_NE(store.problem().find("full"), std::string::npos) << store.problem();
        EXPECT_EQ(errorsWith("progress of this session will not be saved (free some storage"), 1);
        EXPECT_EQ(store.getInt("coinsAmount"), 1250);
        EXPECT_EQ(store.getInt("totalTiles"), 77);
        EXPECT_EQ(store.getString("LastRewarded"), "638000000000000000");
        store.setInt("coinsAmount", 1300);  // kept in memory
        EXPECT_EQ(store.getInt("coinsAmount"), 1300);
    }
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(filesStartingWith("save.db.corrupt"), std::set<std::string>{});

    disk.unfill();
    log.clear();
    SaveStore store(file, log);
    EXPECT_TRUE(store.persistent()) << store.problem();
    EXPECT_EQ(store.getInt("coinsAmount"), 1250);
}

// ---- A file that cannot be written ----------------------------------------------------------

// A save file without write permission, already in WAL mode (as every store leaves its file):
// memory only from the start, with the saved progress shown and a hint naming the permissions.
TEST_F(SaveStoreDiskTest, AReadOnlySaveFileIsReadAndNeverTakenForWritable) {
    makeStoreWithProgress(path);
    // The player's own folder and files (they belong to "nobody", who runs the game below); only
    // the save file has lost its write permission.
    for (const auto& entry : fs::directory_iterator(dir))
        ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    const std::string before = readFile(path);
    const std::string facts = runAsNobody([&] {
        Log childLog;
        childLog.setEcho(false);
        std::string out;
        {
            SaveStore store(path, childLog);
            store.setInt("coinsAmount", 2000);
            out += "persistent " + std::to_string(store.persistent()) + "\n";
            out += "coins " + std::to_string(store.getInt("coinsAmount")) + "\n";
            out += "best " + std::to_string(store.getInt("totalTiles")) + "\n";
            out += "problem " + store.problem() + "\n";
        }
        for (const LogEntry& e : childLog.entries())
            if (e.level == LogLevel::Error) out += "error " + e.text + "\n";
        return out;
    });
    EXPECT_NE(facts.find("persistent 0\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("coins 2000\n"), std::string::npos) << facts;  // memory only
    EXPECT_NE(facts.find("best 77\n"), std::string::npos) << facts;     // read from the file
    EXPECT_NE(facts.find("problem save store " + path + " is read-only"), std::string::npos)
        << facts;
    EXPECT_NE(facts.find("r--r--r--"), std::string::npos) << facts;
    EXPECT_EQ(facts.find("free some storage space"), std::string::npos) << facts;
    EXPECT_EQ(linesStartingWith(facts, "error "), 1) << facts;
    EXPECT_EQ(readFile(path), before);
}

// What a session as "nobody" found: whether it could write, what it read, its problem and error
// lines, and the files it left in the folder.
struct NobodySession {
    std::string facts;
    bool has(const std::string& part) const { return facts.find(part) != std::string::npos; }
};

NobodySession playAsNobody(const std::string& dir, const std::string& path) {
    return {runAsNobody([&] {
        Log childLog;
        childLog.setEcho(false);
        std::string out;
        {
            SaveStore store(path, childLog);
            out += "persistent " + std::to_string(store.persistent()) + "\n";
            out += "best " + std::to_string(store.getInt("totalTiles")) + "\n";
            out += "problem " + store.problem() + "\n";
            store.setInt("coinsAmount", 2000);
        }
        for (const LogEntry& e : childLog.entries())
            out += (e.level == LogLevel::Error ? "error " : "info ") + e.text + "\n";
        std::error_code ec;  // nothing may throw out of the child
        for (const auto& entry : fs::directory_iterator(dir, ec))
            out += "file " + entry.path().filename().string() + "\n";
        if (ec) out += "error listing " + dir + ": " + ec.message() + "\n";
        return out;
    })};
}

// Gives the folder and everything in it to "nobody".
void giveToNobody(const std::string& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
}

// A read-only save that the player then makes writable again, as the game's notice says: the
// next session writes, whatever the read-only one did, and nothing read-only is left beside the
// save. A session that could only read (this game, or an older one, or another program reading
// it with SQLite) must not leave a "-wal" or "-shm" that refuses the writes of the next.
TEST_F(SaveStoreDiskTest, AReadOnlySessionLeavesNothingThatBreaksTheNextOne) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to play the sessions as another user (nobody)";
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& path)> readOnlySession;
    };
    const Case cases[] = {
        {"this game on the read-only save",
         [](const std::string& d, const std::string& p) {
             const NobodySession s = playAsNobody(d, p);
             EXPECT_TRUE(s.has("persistent 0\n")) << s.facts;
             EXPECT_TRUE(s.has("best 77\n")) << s.facts;
             EXPECT_FALSE(s.has("file save.db-wal\n")) << s.facts;
             EXPECT_FALSE(s.has("file save.db-shm\n")) << s.facts;
         }},
        {"another reader that left its -wal and -shm read-only",
         [](const std::string&, const std::string& p) {
             const std::string out = runAsNobody([&] {
                 sqlite3* db = nullptr;
                 sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                 const int rc =
                     sqlite3_exec(db, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr);
                 sqlite3_close(db);
                 return std::to_string(rc);
             });
             ASSERT_EQ(out, "0");
             ASSERT_TRUE(fs::exists(p + "-shm")) << "SQLite no longer leaves its -shm";
             ASSERT_EQ(fs::status(p + "-shm").permissions() & fs::perms::owner_write,
                       fs::perms::none);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        makeStoreWithProgress(path);
        giveToNobody(dir);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        c.readOnlySession(dir, path);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);  // the fix the notice names

        const NobodySession next = playAsNobody(dir, path);
        EXPECT_TRUE(next.has("persistent 1\n")) << next.facts;
        EXPECT_TRUE(next.has("best 77\n")) << next.facts;
        EXPECT_FALSE(next.has("error ")) << next.facts;
        EXPECT_EQ(rowInFile(path, "coinsAmount"), (Row{"integer", "2000"})) << next.facts;
    }
}

// A "-wal" that holds progress and cannot be written: found at open, not at the first coin. The
// store reads what it holds (the WAL's progress included), says which file and the fix, and
// leaves nothing that stands in the way of the fix.
TEST_F(SaveStoreDiskTest, AnUnwritableWalIsFoundAtOpenAndItsProgressShown) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to play the session as another user (nobody)";
    const std::string copy = dir + "/copy";
    fs::create_directory(copy);
    {
        SaveStore store(path, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        store.setInt("totalTiles", 77);
        // A copy taken while the game runs: its latest progress is in the "-wal" only.
        fs::copy_file(path, copy + "/save.db");
        fs::copy_file(path + "-wal", copy + "/save.db-wal");
    }
    ASSERT_GT(fs::file_size(copy + "/save.db-wal"), 0u);
    giveToNobody(dir);
    giveToNobody(copy);
    ASSERT_EQ(chmod((copy + "/save.db-wal").c_str(), 0444), 0);
    const std::string wal = readFile(copy + "/save.db-wal");

    const NobodySession s = playAsNobody(copy, copy + "/save.db");
    EXPECT_TRUE(s.has("persistent 0\n")) << s.facts;
    EXPECT_TRUE(s.has("best 77\n")) << s.facts;
    EXPECT_TRUE(s.has("problem save store " + copy + "/save.db cannot be written: " + copy +
                      "/save.db-wal is read-only (permissions r--r--r--, owner nobody)"))
        << s.facts;
    EXPECT_TRUE(s.has("chmod u+w " + copy + "/save.db-wal")) << s.facts;
    EXPECT_EQ(linesStartingWith(s.facts, "error "), 1) << s.facts;
    EXPECT_FALSE(s.has("free some storage space")) << s.facts;
    EXPECT_EQ(readFile(copy + "/save.db-wal"), wal);

    // The fix named: the next session writes, on top of the WAL's progress.
    ASSERT_EQ(chmod((copy + "/save.db-wal").c_str(), 0644), 0);
    const NobodySession next = playAsNobody(copy, copy + "/save.db");
    EXPECT_TRUE(next.has("persistent 1\n")) << next.facts;
    EXPECT_TRUE(next.has("best 77\n")) << next.facts;
    EXPECT_FALSE(next.has("error ")) << next.facts;
    EXPECT_EQ(rowInFile(copy + "/save.db", "coinsAmount"), (Row{"integer", "2000"}));
}

// A save in a folder that cannot be written (mode 555), the save itself writable: SQLite cannot
// make the "-shm" (nor the "-wal") it needs to write. The progress is read and shown, with the
// folder named as the cause, whether the latest progress is in the "-wal" or in the file alone.
TEST_F(SaveStoreDiskTest, ASaveInAReadOnlyFolderIsReadAndShown) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to play the session as another user (nobody)";
    for (const bool inWal : {true, false}) {
        SCOPED_TRACE(inWal ? "progress in the -wal" : "progress in the file");
        const std::string folder = dir + (inWal ? "/wal" : "/file");
        fs::create_directory(folder);
        {
            SaveStore store(path, log);
            ASSERT_TRUE(store.persistent()) << store.problem();
            store.setInt("totalTiles", 77);
            if (inWal) {  // a copy taken while the game runs, without its -shm
                fs::copy_file(path, folder + "/save.db");
                fs::copy_file(path + "-wal", folder + "/save.db-wal");
            }
        }
        if (!inWal) fs::copy_file(path, folder + "/save.db");
        fs::remove(path);
        giveToNobody(dir);
        giveToNobody(folder);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        std::set<std::string> before;
        for (const auto& entry : fs::directory_iterator(folder))
            before.insert(entry.path().filename().string() + ":" + readFile(entry.path()));

        const NobodySession s = playAsNobody(folder, folder + "/save.db");
        EXPECT_TRUE(s.has("persistent 0\n")) << s.facts;
        EXPECT_TRUE(s.has("best 77\n")) << s.facts;
        EXPECT_TRUE(s.has("problem save store " + folder +
                          "/save.db cannot be written: its folder " + folder +
                          " is read-only (permissions r-xr-xr-x, owner nobody)"))
            << s.facts;
        EXPECT_TRUE(s.has("chmod u+w " + folder + ")")) << s.facts;
        EXPECT_EQ(linesStartingWith(s.facts, "error "), 1) << s.facts;
        std::set<std::string> after;
        for (const auto& entry : fs::directory_iterator(folder))
            after.insert(entry.path().filename().string() + ":" + readFile(entry.path()));
        EXPECT_EQ(after, before);
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    }
}

// ---- One file, several names ----------------------------------------------------------------

// The single-writer lock belongs to the file, whatever name reaches it.
TEST_F(SaveStoreDiskTest, AFileReachedByAnotherNameIsStillInUse) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& dir, const std::string& file)> other;
    };
    const Case cases[] = {
        {"a symbolic link",
         [](const std::string& d, const std::string& f) {
             fs::create_symlink(f, d + "/link.db");
             return d + "/link.db";
         }},
        {"a hard link",
         [](const std::string& d, const std::string& f) {
             fs::create_hard_link(f, d + "/hard.db");
             return d + "/hard.db";
         }},
        {"a linked folder",
         [](const std::string& d, const std::string& f) {
             fs::create_directory_symlink(d, d + "/folder");
             return d + "/folder/" + fs::path(f).filename().string();
         }},
        {"a roundabout path",
         [](const std::string& d, const std::string& f) {
             fs::create_directory(d + "/sub");
             return d + "/sub/../" + fs::path(f).filename().string();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + std::to_string(&c - cases) + ".db";
        SaveStore first(file, log);
        ASSERT_TRUE(first.persistent()) << first.problem();
        first.setInt("coinsAmount", 10);
        const std::string other = c.other(dir, file);
        {
            SaveStore second(other, log);
            EXPECT_FALSE(second.persistent());
            EXPECT_NE(second.problem().find("already in use by another running game"),
                      std::string::npos)
                << second.problem();
            second.setInt("coinsAmount", 99);
        }
        first.setInt("totalTiles", 3);
        EXPECT_EQ(rowInFile(file, "coinsAmount"), (Row{"integer", "10"}));
        EXPECT_EQ(rowInFile(file, "totalTiles"), (Row{"integer", "3"}));
    }
}

// Games started at the same moment on one save, some through a symbolic link, while the file
// is missing, holds a store, or is garbage that the first to lock it moves aside: exactly one
// of them writes, every time.
TEST_F(SaveStoreDiskTest, GamesStartedAtTheSameMomentLeaveExactlyOneWriter) {
    constexpr int kGames = 8;
    constexpr int kRounds = 6;
    const std::string link = dir + "/link.db";
    fs::create_symlink(path, link);
    for (const char* start : {"missing", "store", "garbage"}) {
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(std::string(start) + " file, round " + std::to_string(round));
            for (const auto& entry : fs::directory_iterator(dir))
                if (entry.path() != link) fs::remove(entry.path());
            if (std::string(start) == "store") makeStoreWithProgress(path);
            if (std::string(start) == "garbage") writeFile(path, garbage(8192));

            int gate[2], results[2];
            ASSERT_EQ(pipe(gate), 0);
            ASSERT_EQ(pipe(results), 0);
            std::vector<pid_t> games;
            for (int g = 0; g < kGames; ++g) {
                const pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    close(gate[1]);
                    close(results[0]);
                    char c;
                    while (read(gate[0], &c, 1) > 0) {
                    }  // the gate opens for all when the parent closes it
                    Log quiet;
                    quiet.setEcho(false);
                    SaveStore store(g % 2 ? link : path, quiet);
                    const char answer = store.persistent() ? 'w' : 'm';
                    if (write(results[1], &answer, 1) != 1) _exit(3);
                    for (;;) pause();  // holds the store until killed
                }
                games.push_back(pid);
            }
            close(gate[0]);
            close(results[1]);
            close(gate[1]);
            std::string answers;
            char c;
            while (answers.size() < size_t(kGames) && read(results[0], &c, 1) == 1) answers += c;
            close(results[0]);
            for (const pid_t pid : games) killChild(pid);
            EXPECT_EQ(answers.size(), size_t(kGames));
            EXPECT_EQ(std::count(answers.begin(), answers.end(), 'w'), 1) << answers;
        }
    }
}

// A game that starts on the save at the moment another has just moved it aside (it was not a
// valid store) finds the name free and makes its store there: the first game must leave that
// store's files alone. The second game starts from inside the first one's opening, right after
// the move, and is killed after a write; what it wrote is there at the next start, and the
// moved-aside files are the invalid file and its own "-wal", nothing of the new store.
TEST_F(SaveStoreDiskTest, AGameStartedWhileAnInvalidSaveIsMovedAsideKeepsItsStore) {
    writeFile(path, garbage(8192));
    writeFile(path + "-wal", "old wal");
    pid_t second = -1;
    std::string secondProblem = "did not start";
    saveMovedAsideHook() = [&](const std::string&) {
        int answer[2];
        ASSERT_EQ(pipe(answer), 0);
        second = startChild([&](const auto& ready) {
            close(answer[0]);
            Log quiet;
            quiet.setEcho(false);
            SaveStore store(path, quiet);
            store.setInt("coinsAmount", 7);
            const std::string problem =
                store.persistent() ? "" : "kept in memory only: " + store.problem();
            if (write(answer[1], problem.data(), problem.size() + 1) < 0) _exit(3);
            ready();
        });
        close(answer[1]);
        secondProblem.clear();
        char c;
        while (read(answer[0], &c, 1) == 1 && c != '\0') secondProblem += c;
        close(answer[0]);
    };
    {
        SaveStore first(path, log);
        saveMovedAsideHook() = nullptr;
        ASSERT_GT(second, 0);
        EXPECT_EQ(secondProblem, "");
        EXPECT_FALSE(first.persistent());
        EXPECT_NE(first.problem().find("already in use by another running game"), std::string::npos)
            << first.problem();
        killChild(second);
    }
    const std::set<std::string> aside = filesStartingWith("save.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    const std::string moved = dir + "/" + *aside.begin();  // the shortest name: the file itself
    EXPECT_EQ(aside, (std::set<std::string>{*aside.begin(), *aside.begin() + "-wal"}));
    EXPECT_TRUE(readFile(moved) == garbage(8192)) << "the moved-aside file is not the invalid one";
    EXPECT_TRUE(readFile(moved + "-wal") == "old wal") << "the moved-aside -wal is another's";
    log.clear();
    SaveStore reopened(path, log);
    EXPECT_TRUE(reopened.persistent()) << reopened.problem();
    EXPECT_EQ(reopened.getInt("coinsAmount"), 7);
    EXPECT_EQ(errors(), 0);
}

// ---- A place without locks ------------------------------------------------------------------

// A save on a file system without locks (fcntl answers ENOLCK, as on a network share without
// its lock service) is kept in memory, and the advice is the desktop's: a local disk, chosen
// with --save. The kernel's answer is made by a seccomp filter in a child process.
TEST_F(SaveStoreDiskTest, ASaveThatCannotBeLockedGetsTheDesktopsAdvice) {
#if defined(__x86_64__)
    constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
    GTEST_SKIP() << "no seccomp filter written for this architecture";
    constexpr uint32_t kArch = 0;
#endif
    const std::string out = runInChild([&]() -> std::string {
        // fcntl(fd, F_OFD_SETLK, ...) fails with ENOLCK; every other call goes through.
        sock_filter code[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fcntl, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, F_OFD_SETLK, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        };
        sock_fprog program = {sizeof code / sizeof code[0], code};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            return std::string("no seccomp filter: ") + std::strerror(errno);
        Log quiet;
        quiet.setEcho(false);
        SaveStore store(path, quiet);
        std::string lines;
        for (const LogEntry& e : quiet.entries())
            if (e.level == LogLevel::Error) lines += e.text + "\n";
        return std::string(store.persistent() ? "persistent" : "memory") + "\n" + lines;
    });
    EXPECT_EQ(out.rfind("memory\n", 0), 0u) << out;
    EXPECT_EQ(
        linesStartingWith(out, "save store " + path +
                                   " cannot be locked against a second copy of the game; "
                                   "progress of this session will not be saved (keep the save on a "
                                   "local disk, where files can be locked (choose it with "
                                   "--save PATH))"),
        1)
        << out;
    EXPECT_EQ(out.find("browser"), std::string::npos) << out;
}

// ---- An empty file --------------------------------------------------------------------------

// A game killed while creating its save leaves an empty file: that is an empty store, opened
// as a fresh one without a word and without a moved-aside copy.
TEST_F(SaveStoreDiskTest, AnEmptyFileIsAFreshStore) {
    writeFile(path, "");
    {
        SaveStore store(path, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        EXPECT_EQ(errors(), 0);
        EXPECT_FALSE(store.hasKey("coinsAmount"));
        store.setInt("coinsAmount", 3);
    }
    EXPECT_EQ(filesStartingWith("save.db.corrupt"), std::set<std::string>{});
    SaveStore store(path, log);
    EXPECT_EQ(store.getInt("coinsAmount"), 3);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace sk
