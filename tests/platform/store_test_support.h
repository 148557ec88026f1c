// Helpers of the save store's tests: a temporary folder per test, the file read with a
// connection of the test's own, child processes that hold a store until they are killed.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>  // the tests read the file with their own connection
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/app.h"
#include "platform/store.h"

namespace sk::store_test {

namespace fs = std::filesystem;

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Bytes that are no SQLite database (a fixed pseudo-random sequence).
inline std::string garbage(size_t n) {
    std::string bytes(n, '\0');
    uint32_t x = 12345;
    for (char& c : bytes) c = char((x = x * 1103515245u + 12345u) >> 24);
    return bytes;
}

// A row as the file holds it, read with a separate connection: typeof(value) and the value as
// text; std::nullopt when there is no such row.
struct Row {
    std::string type, text;
    bool operator==(const Row&) const = default;
};

inline void PrintTo(const Row& row, std::ostream* os) {
    *os << row.type << " " << row.text.substr(0, 40);
}

inline std::optional<Row> rowInFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<Row> row;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT typeof(value), value FROM kv WHERE key = ?1", -1, &stmt,
                           nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            row = Row{reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))};
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return row;
}

inline int rowsInFile(const std::string& path) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

inline void execInFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs `body` in a child process. `body` calls `ready()` when the parent may go on; the child
// then waits inside that call to be killed, so nothing `body` holds is ever closed. Returns the
// child's id once it is ready, or -1 if it ended first.
inline pid_t startChild(const std::function<void(const std::function<void()>& ready)>& body) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto ready = [&] {
            if (write(fds[1], "x", 1) != 1) _exit(3);
            for (;;) pause();
        };
        try {
            body(ready);
        } catch (...) {
        }
        _exit(2);
    }
    close(fds[1]);
    char c = 0;
    const bool isReady = pid > 0 && read(fds[0], &c, 1) == 1;
    close(fds[0]);
    if (pid > 0 && !isReady) waitpid(pid, nullptr, 0);
    return isReady ? pid : -1;
}

inline std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Sets an environment variable, or removes it for std::nullopt.
inline void setVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Kills the child with SIGKILL (no destructor, no atexit handler runs) and reaps it.
inline void killChild(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// A small file system of the test's own: a tmpfs of `kb` KB mounted on a fresh folder, which
// fill() fills up to the last byte and unfill() frees again. Mounting needs root (or the right
// to mount); without it available() is false and why() says so.
class SmallDisk {
  public:
    explicit SmallDisk(int kb) {
        char name[] = "/tmp/sk-small-disk-XXXXXX";
        if (!mkdtemp(name)) {
            why_ = std::string("no temporary folder: ") + std::strerror(errno);
            return;
        }
        dir_ = name;
        const std::string options = "size=" + std::to_string(kb) + "k,mode=0777";
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = "cannot mount a small tmpfs on " + dir_ + " (" + std::strerror(errno) +
                   "; the disk-full tests need root)";
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool available() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& dir() const { return dir_; }

    // Writes a filler file until the disk refuses another byte.
    void fill() {
        const int fd = ::open((dir_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const std::string chunk(4096, 'f');
        for (size_t size = chunk.size(); size > 0; size /= 2)
            while (::write(fd, chunk.data(), size) == ssize_t(size)) {
            }
        ::close(fd);
    }
    void unfill() { ::unlink((dir_ + "/filler").c_str()); }

  private:
    std::string dir_, why_;
    bool mounted_ = false;
};

// A temporary folder per test and a log that keeps quiet.
class SaveStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/sk-store-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        path = dir + "/save.db";
        log.setEcho(false);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The error entries of the log that contain `part`.
    int errorsWith(std::string_view part) const {
        int n = 0;
        for (const LogEntry& e : log.entries())
            n += e.level == LogLevel::Error && e.text.find(part) != std::string::npos;
        return n;
    }
    int errors() const { return errorsWith(""); }

    // The names in the folder that start with `prefix`.
    std::set<std::string> filesStartingWith(const std::string& prefix) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.insert(name);
        }
        return names;
    }

    std::string dir, path;
    Log log;
};

}  // namespace sk::store_test
