// The save store with the browser's journal (platform/web/store_journal.cpp, linked into this
// program in place of the desktop's): the page copies the save folder's files to IndexedDB
// after writes, so each write must be in the database file itself when it returns, with no
// WAL beside it, and no checkpoint thread may start (a page has none).

// ---- Includes -------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include <sqlite3.h>  // the test reads the copied file with its own connection

#include <filesystem>
#include <optional>

#include "platform/app.h"
#include "platform/store.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// ---- Internal helpers -----------------------------------------------------------------------

// The int at `key` in the database file at `path`, read with a connection of the test's own.
std::optional<int> intInFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> v;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) v = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return v;
}

size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] auto& t : fs::directory_iterator("/proc/self/task")) ++n;
    return n;
}

struct BrowserStore : testing::Test {
    fs::path dir =
        fs::temp_directory_path() / ("skarvel_browser_store_" + std::to_string(::getpid()));
    Log log;
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.setEcho(false);
    }
    void TearDown() override { fs::remove_all(dir); }
};

// ---- Tests ----------------------------------------------------------------------------------

// What the page copies is the file alone: a copy of it taken right after each write holds
// that write (a WAL journal would keep it in "-wal" until a checkpoint).
TEST_F(BrowserStore, EachWriteIsInTheDatabaseFileWhenItReturns) {
    const std::string path = (dir / "save.db").string();
    const size_t threadsBefore = threadCount();
    SaveStore store(path, log);
    ASSERT_TRUE(store.persistent()) << store.problem();
    EXPECT_EQ(threadCount(), threadsBefore) << "the store started a thread";
    for (int i = 1; i <= 3; ++i) {
        store.setInt("coins", 10 * i);
        store.setString("name", "run " + std::to_string(i));
        const std::string copy = (dir / ("copy" + std::to_string(i) + ".db")).string();
        fs::copy_file(path, copy);
        EXPECT_EQ(intInFile(copy, "coins"), 10 * i) << "after write " << i;
    }
    EXPECT_FALSE(fs::exists(path + "-wal"));
    // The rollback journal is emptied, not left holding pages, between writes.
    EXPECT_TRUE(!fs::exists(path + "-journal") || fs::file_size(path + "-journal") == 0);
}

TEST_F(BrowserStore, ValuesSurviveReopeningAndNoCheckpointLineIsLogged) {
    const std::string path = (dir / "save.db").string();
    {
        SaveStore store(path, log);
        store.setInt("best", 42);
        store.setString("hat", "red");
    }
    SaveStore again(path, log);
    EXPECT_EQ(again.getInt("best"), 42);
    EXPECT_EQ(again.getString("hat"), "red");
    for (const LogEntry& entry : log.entries()) {
        EXPECT_EQ(entry.level, LogLevel::Info) << entry.text;
        EXPECT_EQ(entry.text.find("checkpoint"), std::string::npos) << entry.text;
    }
}

}  // namespace
}  // namespace sk
