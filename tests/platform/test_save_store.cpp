// Tests of the save store: values and their types in the file, durability when the process is
// killed, files that are not stores, a second opener, paths that cannot be used.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <vector>

#include "store_test_support.h"

namespace sk {
namespace {

using namespace store_test;

// ---- Values and types -----------------------------------------------------------------------

TEST_F(SaveStoreTest, ValuesReachTheFileWithTheirTypesAndComeBackAfterReopening) {
    {
        SaveStore store(path, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        EXPECT_EQ(store.problem(), "");
        store.setInt("coins", 1250);
        store.setInt("min", INT32_MIN);
        store.setInt("max", INT32_MAX);
        store.setString("name", "Åsa ☃");
        store.setString("digits", "42");
        store.setString("empty", "");
        store.setInt("changed", 1);
        store.setInt("changed", 2);

        // Visible at once, and in the file while the store is still open.
        EXPECT_EQ(store.getInt("coins"), 1250);
        EXPECT_EQ(store.getString("digits"), "42");
        EXPECT_EQ(rowInFile(path, "coins"), (Row{"integer", "1250"}));
        EXPECT_EQ(rowInFile(path, "digits"), (Row{"text", "42"}));
        EXPECT_EQ(rowInFile(path, "empty"), (Row{"text", ""}));
        EXPECT_EQ(rowInFile(path, "changed"), (Row{"integer", "2"}));
    }
    SaveStore store(path, log);
    EXPECT_TRUE(log.contains("save store: " + path + " (7 keys)", LogLevel::Info));
    EXPECT_EQ(store.getInt("coins"), 1250);
    EXPECT_EQ(store.getInt("min"), INT32_MIN);
    EXPECT_EQ(store.getInt("max"), INT32_MAX);
    EXPECT_EQ(store.getString("name"), "Åsa ☃");
    EXPECT_EQ(store.getString("digits"), "42");
    EXPECT_EQ(store.getInt("digits", -1), -1);  // a string of digits is no int
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_EQ(store.getInt("changed"), 2);
    EXPECT_EQ(errors(), 0);
    EXPECT_EQ(filesStartingWith("save.db.corrupt"), std::set<std::string>{});
}

// The same rules hold in memory and on file, so both stores go through the same checks.
TEST_F(SaveStoreTest, ReadsGiveTheDefaultForMissingKeysAndTheOtherType) {
    SaveStore memory(log);
    SaveStore file(path, log);
    EXPECT_FALSE(memory.persistent());
    EXPECT_EQ(memory.problem(), "");
    for (SaveStore* store : {&memory, &file}) {
        SCOPED_TRACE(store->persistent() ? "file" : "memory");
        store->setInt("n", 5);
        store->setString("s", "42");
        EXPECT_EQ(store->getInt("missing", 3), 3);
        EXPECT_EQ(store->getString("missing", "none"), "none");
        EXPECT_FALSE(store->hasKey("missing"));
        EXPECT_EQ(store->getString("n", "d"), "d");
        EXPECT_EQ(store->getInt("s", 7), 7);

        // Keys are case-sensitive.
        store->setInt("Level", 1);
        store->setInt("level", 2);
        EXPECT_EQ(store->getInt("Level"), 1);
        EXPECT_EQ(store->getInt("level"), 2);
        EXPECT_FALSE(store->hasKey("LEVEL"));

        // A write of the other type replaces the value and its type.
        store->setInt("k", 1);
        store->setString("k", "x");
        EXPECT_EQ(store->getInt("k", -1), -1);
        EXPECT_EQ(store->getString("k"), "x");
    }
    EXPECT_EQ(rowInFile(path, "k"), (Row{"text", "x"}));
    EXPECT_EQ(rowInFile(path, "Level"), (Row{"integer", "1"}));
    EXPECT_EQ(rowInFile(path, "level"), (Row{"integer", "2"}));
}

TEST_F(SaveStoreTest, KeysOfEveryLengthAreFoundByTheirBytesAlone) {
    // Keys of each length up to three words, every one differing from the key before it in one
    // byte, at a position that moves along the key; each is read back through a view into a
    // buffer whose bytes around it differ from what the stored key's memory holds, so a read
    // that depended on anything outside the key's own bytes would miss or find a neighbour.
    SaveStore store(log);
    std::vector<std::string> keys;
    for (size_t len = 0; len <= 24; ++len) {
        std::string k(len, 'k');
        for (size_t at = 0; at < std::max<size_t>(len, 1); ++at) {
            if (len > 0) k[at] = char('A' + at);
            keys.push_back(k);
        }
    }
    keys.push_back(std::string("nul\0", 4));  // an embedded zero byte is part of the key
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (size_t i = 0; i < keys.size(); ++i) store.setInt(keys[i], int32_t(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string buffer = "\xff\xfe" + keys[i] + "\xfd\xfc\xfb\xfa\xf9\xf8\xf7";
        const std::string_view view(buffer.data() + 2, keys[i].size());
        EXPECT_EQ(store.getInt(view, -1), int32_t(i) + 1) << "key of length " << keys[i].size();
    }
    EXPECT_FALSE(store.hasKey("nul"));
}

TEST_F(SaveStoreTest, DeleteAllRemovesEveryKeyFromMemoryAndFile) {
    {
        SaveStore store(path, log);
        store.setInt("a", 1);
        store.setString("b", "two");
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_EQ(store.getString("b", "gone"), "gone");
        EXPECT_EQ(rowsInFile(path), 0);
        store.setInt("a", 1);  // the same value as before the delete must still be written
    }
    SaveStore store(path, log);
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.hasKey("b"));
    EXPECT_EQ(rowsInFile(path), 1);
}

// The version lets readers keep values: it must move at every change of a value in memory
// (else they would show stale values) and stay at writes that change nothing.
TEST_F(SaveStoreTest, VersionMovesExactlyWhenTheValuesChange) {
    SaveStore memory(log);
    SaveStore file(path, log);
    EXPECT_NE(memory.version(), file.version());  // no two stores share one
    struct Step {
        const char* what;
        void (*run)(SaveStore&);
        bool moves;
    };
    const Step steps[] = {
        {"a new int key", [](SaveStore& s) { s.setInt("a", 1); }, true},
        {"the same int", [](SaveStore& s) { s.setInt("a", 1); }, false},
        {"another int", [](SaveStore& s) { s.setInt("a", 2); }, true},
        {"a string over the int", [](SaveStore& s) { s.setString("a", "2"); }, true},
        {"the same string", [](SaveStore& s) { s.setString("a", "2"); }, false},
        {"another string", [](SaveStore& s) { s.setString("a", "3"); }, true},
        {"an int over the string", [](SaveStore& s) { s.setInt("a", 3); }, true},
        {"a new string key", [](SaveStore& s) { s.setString("b", ""); }, true},
        {"reads",
         [](SaveStore& s) {
             (void)s.getInt("a");
             (void)s.getString("b");
             (void)s.hasKey("c");
         },
         false},
        {"deleteAll of keys", [](SaveStore& s) { s.deleteAll(); }, true},
        {"deleteAll of nothing", [](SaveStore& s) { s.deleteAll(); }, false},
        {"the int deleted before", [](SaveStore& s) { s.setInt("a", 3); }, true},
    };
    for (SaveStore* store : {&memory, &file}) {
        for (const Step& step : steps) {
            const uint64_t before = store->version();
            step.run(*store);
            EXPECT_EQ(store->version() != before, step.moves)
                << step.what << (store->persistent() ? " (file)" : " (memory)");
        }
    }
    const uint64_t kept = file.version();
    memory.setInt("z", 1);  // another store's change leaves this one's version alone
    EXPECT_EQ(file.version(), kept);
}

// ---- Durability -----------------------------------------------------------------------------

TEST_F(SaveStoreTest, WritesSurviveTheProcessBeingKilledRightAfterThem) {
    // Enough commits (1,201) to wake the background checkpointer several times before the kill.
    constexpr int kWrites = 600;
    const pid_t child = startChild([&](const auto& ready) {
        Log childLog;
        childLog.setEcho(false);
        SaveStore store(path, childLog);
        if (!store.persistent()) return;
        for (int i = 1; i <= kWrites; ++i) {
            store.setInt("step", i);
            store.setString("key" + std::to_string(i % 50), "value " + std::to_string(i));
        }
        store.setString("last", "written");
        ready();
    });
    ASSERT_GT(child, 0);
    killChild(child);
    ASSERT_TRUE(fs::exists(path + "-wal"));  // the child died with the store open

    SaveStore store(path, log);
    ASSERT_TRUE(store.persistent()) << store.problem();
    EXPECT_EQ(store.getInt("step"), kWrites);
    EXPECT_EQ(store.getString("key0"), "value 600");
    EXPECT_EQ(store.getString("key49"), "value 599");
    EXPECT_EQ(store.getString("last"), "written");
    EXPECT_EQ(errors(), 0);  // what a killed game leaves behind is a valid store
}

TEST_F(SaveStoreTest, ClosingCheckpointsEverythingIntoTheDatabaseFile) {
    {
        SaveStore store(path, log);
        for (int i = 0; i < 1000; ++i) store.setInt("k" + std::to_string(i), i);
    }
    EXPECT_TRUE(!fs::exists(path + "-wal") || fs::file_size(path + "-wal") == 0);
    // The database file alone, without its WAL, holds every row.
    const std::string copy = dir + "/copy.db";
    fs::copy_file(path, copy);
    EXPECT_EQ(rowsInFile(copy), 1000);
}

// ---- Files that are not stores --------------------------------------------------------------

struct InvalidFile {
    const char* name;
    // Puts the invalid file (and maybe leftovers beside it) at `path`.
    std::function<void(const std::string& path)> make;
};

// A good store of a few pages, closed (so fully in the database file).
void makeGoodStore(const std::string& path) {
    Log quiet;
    quiet.setEcho(false);
    SaveStore store(path, quiet);
    for (int i = 0; i < 2000; ++i)
        store.setString("key" + std::to_string(i), std::string(100, 'v'));
}

void truncateTo(const std::string& path, size_t size) {
    writeFile(path, readFile(path).substr(0, size));
}

const InvalidFile kInvalidFiles[] = {
    {"Garbage", [](const std::string& p) { writeFile(p, garbage(8192)); }},
    {"GarbageWithLeftoverWalAndShm",
     [](const std::string& p) {
         writeFile(p, garbage(8192));
         writeFile(p + "-wal", "old wal");
         writeFile(p + "-shm", "old shm");
     }},
    {"TruncatedToHalf",
     [](const std::string& p) {
         makeGoodStore(p);
         truncateTo(p, fs::file_size(p) / 2);
     }},
    {"TruncatedWithLeftoverWalAndShm",
     [](const std::string& p) {
         makeGoodStore(p);
         truncateTo(p, fs::file_size(p) / 2);
         writeFile(p + "-wal", "old wal");
         writeFile(p + "-shm", "old shm");
     }},
    {"TruncatedToItsHeader",
     [](const std::string& p) {
         makeGoodStore(p);
         truncateTo(p, 100);
     }},
    {"DatabaseOfAnotherProgram",
     [](const std::string& p) { execInFile(p, "CREATE TABLE scores(player, points)"); }},
    {"KvTableWithATypedValueColumn",
     [](const std::string& p) {
         execInFile(p,
                    "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT);"
                    "INSERT INTO kv VALUES('a', 1)");
     }},
};

void PrintTo(const InvalidFile& f, std::ostream* os) {
    *os << f.name;
}

class InvalidFileTest : public SaveStoreTest, public ::testing::WithParamInterface<InvalidFile> {};

TEST_P(InvalidFileTest, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(path);
    const std::string original = readFile(path);
    const bool hadWal = fs::exists(path + "-wal");
    {
        SaveStore store(path, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        EXPECT_EQ(errorsWith("save store " + path + " is not a valid store"), 1);
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_FALSE(store.hasKey("key0"));
        store.setInt("fresh", 1);
    }
    // The invalid file is kept, byte for byte, beside the new one.
    const auto aside = filesStartingWith("save.db.corrupt-");
    std::set<std::string> moved;
    for (const std::string& name : aside)
        if (name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            moved.insert(name);
    ASSERT_EQ(moved.size(), 1u);
    const std::string movedPath = dir + "/" + *moved.begin();
    EXPECT_EQ(readFile(movedPath), original);
    EXPECT_EQ(errorsWith(movedPath), 1);
    if (hadWal) {
        EXPECT_EQ(readFile(movedPath + "-wal"), "old wal");
    }

    log.clear();
    SaveStore reopened(path, log);
    EXPECT_EQ(reopened.getInt("fresh"), 1);
    EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(SaveStore, InvalidFileTest, ::testing::ValuesIn(kInvalidFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, AnInvalidFileNeverReplacesOneMovedAsideBefore) {
    // Two invalid files within the same second must both be kept.
    for (const char* bytes : {"first garbage", "second garbage"}) {
        writeFile(path, std::string(bytes) + garbage(4096));
        SaveStore store(path, log);
        EXPECT_TRUE(store.persistent());
    }
    std::set<std::string> contents;
    for (const std::string& name : filesStartingWith("save.db.corrupt-"))
        contents.insert(readFile(dir + "/" + name).substr(0, 5));
    EXPECT_EQ(contents, (std::set<std::string>{"first", "secon"}));
}

// ---- A damaged index ------------------------------------------------------------------------

// The first answer of `pragma` ("integrity_check", "quick_check") on the file, read with a
// connection of the test's own.
std::string checkOfFile(const std::string& path, const char* pragma) {
    sqlite3* db = nullptr;
    std::string answer = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("PRAGMA ") + pragma;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return answer;
}

// The file's rows whose key another row has too.
int duplicateKeysInFile(const std::string& path) {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) - count(DISTINCT key) FROM kv NOT INDEXED", -1,
                               &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

// A store of the game's keys, closed, whose key index alone is damaged: in the index's pages
// one byte of the entry for `key` is changed, so that the table holds "coinsAmount" and the
// index a key no row holds. SQLite's quick check still finds the file well formed.
void damageIndexEntry(const std::string& path, const std::string& key) {
    {
        Log quiet;
        quiet.setEcho(false);
        SaveStore store(path, quiet);
        for (int i = 0; i < 150; ++i) store.setInt("levelComplete" + std::to_string(i), 1);
        store.setInt(key, 1250);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    int root = 0, pageSize = 0;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index'", -1, &stmt,
                       nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) root = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) pageSize = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    ASSERT_GT(root, 0);
    ASSERT_GT(pageSize, 0);
    std::string bytes = readFile(path);
    // The key's entry in the index: its text, from the index's root page on (the table's pages
    // come before it, and the caller checks that only the index was touched).
    const size_t at = bytes.find(key, size_t(root - 1) * size_t(pageSize));
    ASSERT_NE(at, std::string::npos);
    bytes[at + key.size() - 1] ^= 0x01;
    writeFile(path, bytes);
}

// A save whose index alone is damaged is not used as it is: the store finds it at open and
// builds the index again from the table, so a write updates the one row of its key (with the
// damaged index the write would add a second row for it, and the file would hold both). A save
// that an older game went on writing with such an index holds two rows of a key already: the
// newer one is kept.
TEST_F(SaveStoreTest, ASaveWhoseIndexAloneIsDamagedHasItsIndexRebuilt) {
    for (const bool writtenSince : {false, true}) {
        SCOPED_TRACE(writtenSince ? "written since, with the damaged index" : "as damaged");
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
        log.clear();
        damageIndexEntry(path, "coinsAmount");
        ASSERT_EQ(checkOfFile(path, "quick_check"), "ok") << "the fixture damaged more";
        ASSERT_NE(checkOfFile(path, "integrity_check"), "ok");
        if (writtenSince) {
            execInFile(path,
                       "INSERT INTO kv(key, value) VALUES('coinsAmount', 1280) "
                       "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
            ASSERT_EQ(duplicateKeysInFile(path), 1);
        }
        const int coins = writtenSince ? 1280 : 1250;
        {
            SaveStore store(path, log);
            ASSERT_TRUE(store.persistent()) << store.problem();
            EXPECT_EQ(store.getInt("coinsAmount"), coins);  // the progress is kept
            EXPECT_EQ(store.getInt("levelComplete149"), 1);
            store.setInt("coinsAmount", coins + 50);
            EXPECT_EQ(errorsWith("index"), 1);
        }
        EXPECT_EQ(checkOfFile(path, "integrity_check"), "ok");
        EXPECT_EQ(duplicateKeysInFile(path), 0);
        EXPECT_EQ(rowInFile(path, "coinsAmount"), (Row{"integer", std::to_string(coins + 50)}));
        EXPECT_EQ(rowsInFile(path), 151);
        EXPECT_EQ(filesStartingWith("save.db.corrupt"), std::set<std::string>{});
        log.clear();
        SaveStore again(path, log);
        EXPECT_EQ(again.getInt("coinsAmount"), coins + 50);
        EXPECT_EQ(errors(), 0);
    }
}

// ---- A second opener ------------------------------------------------------------------------

TEST_F(SaveStoreTest, ASecondStoreOnTheSameFileIsRefusedAndLeavesItAlone) {
    SaveStore first(path, log);
    first.setInt("a", 1);
    {
        SaveStore second(path, log);
        EXPECT_FALSE(second.persistent());
        EXPECT_NE(second.problem().find("already in use by another running game"),
                  std::string::npos);
        EXPECT_EQ(errorsWith("save store " + path +
                             " is already in use by another running game; "
                             "progress of this session will not be saved"),
                  1);
        // It still works, in memory only, and starts empty rather than half-read.
        EXPECT_FALSE(second.hasKey("a"));
        second.setInt("a", 99);
        EXPECT_EQ(second.getInt("a"), 99);
    }
    EXPECT_EQ(rowInFile(path, "a"), (Row{"integer", "1"}));
    first.setInt("b", 2);
    EXPECT_EQ(rowInFile(path, "b"), (Row{"integer", "2"}));
}

TEST_F(SaveStoreTest, AnotherRunningGameKeepsTheFileUntilItEnds) {
    const pid_t child = startChild([&](const auto& ready) {
        Log childLog;
        childLog.setEcho(false);
        SaveStore store(path, childLog);
        if (!store.persistent()) return;
        store.setInt("owner", 1);
        ready();
    });
    ASSERT_GT(child, 0);
    {
        SaveStore refused(path, log);
        EXPECT_FALSE(refused.persistent());
        EXPECT_EQ(errorsWith("already in use by another running game"), 1);
        EXPECT_EQ(filesStartingWith("save.db.corrupt"), std::set<std::string>{});
    }
    killChild(child);

    log.clear();
    SaveStore store(path, log);
    EXPECT_TRUE(store.persistent()) << store.problem();
    EXPECT_EQ(store.getInt("owner"), 1);
}

// ---- Paths that cannot be used --------------------------------------------------------------

struct UnusablePath {
    const char* name;
    // Prepares the folder and returns the store path to try.
    std::function<std::string(const std::string& dir)> make;
};

const UnusablePath kUnusablePaths[] = {
    {"Folder",
     [](const std::string& dir) {
         fs::create_directory(dir + "/save.db");
         writeFile(dir + "/save.db/inside", "keep");
         return dir + "/save.db";
     }},
    {"FolderUnderARegularFile",
     [](const std::string& dir) {
         writeFile(dir + "/file", "keep");
         return dir + "/file/sub/save.db";
     }},
    // Even root cannot create files in /proc.
    {"FolderThatCannotBeWritten", [](const std::string&) { return std::string("/proc/save.db"); }},
    {"FolderThatCannotBeCreated",
     [](const std::string&) { return std::string("/proc/skarvel-test/save.db"); }},
    {"NoFileName", [](const std::string&) { return std::string(); }},
};

void PrintTo(const UnusablePath& p, std::ostream* os) {
    *os << p.name;
}

class UnusablePathTest : public SaveStoreTest,
                         public ::testing::WithParamInterface<UnusablePath> {};

TEST_P(UnusablePathTest, LeavesTheStoreInMemoryAndTouchesNothing) {
    const std::string target = GetParam().make(dir);
    std::set<std::string> before;
    for (const auto& e : fs::recursive_directory_iterator(dir)) before.insert(e.path().string());

    SaveStore store(target, log);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.path(), target);
    EXPECT_NE(store.problem(), "");
    EXPECT_EQ(errorsWith("save store " + target), 1);
    EXPECT_EQ(errorsWith("progress of this session will not be saved"), 1);
    store.setInt("a", 3);
    EXPECT_EQ(store.getInt("a"), 3);

    std::set<std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(dir)) after.insert(e.path().string());
    EXPECT_EQ(after, before);
    if (fs::exists(dir + "/file")) {
        EXPECT_EQ(readFile(dir + "/file"), "keep");
    }
}

INSTANTIATE_TEST_SUITE_P(SaveStore, UnusablePathTest, ::testing::ValuesIn(kUnusablePaths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, MissingFoldersAboveTheFileAreCreated) {
    const std::string deep = dir + "/a/b/c/save.db";
    {
        SaveStore store(deep, log);
        ASSERT_TRUE(store.persistent()) << store.problem();
        store.setInt("a", 1);
    }
    EXPECT_EQ(rowInFile(deep, "a"), (Row{"integer", "1"}));
}

// ---- The default path -----------------------------------------------------------------------

TEST(SaveStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/skarvel/save.db"},
        {nullptr, "/home/u", "/home/u/.local/share/skarvel/save.db"},
        {"", "/home/u", "/home/u/.local/share/skarvel/save.db"},
        {"relative", "/home/u", "/home/u/.local/share/skarvel/save.db"},
    };
    const std::optional<std::string> savedXdg = variable("XDG_DATA_HOME");
    const std::optional<std::string> savedHome = variable("HOME");
    for (const Case& c : cases) {
        setVariable("XDG_DATA_HOME", c.xdg ? std::optional<std::string>(c.xdg) : std::nullopt);
        setVariable("HOME", c.home);
        EXPECT_EQ(SaveStore::defaultPath(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
    setVariable("XDG_DATA_HOME", savedXdg);
    setVariable("HOME", savedHome);
}

}  // namespace
}  // namespace sk
