// The save store on SQLite: an in-memory map for reads, one prepared upsert per write, and
// passive checkpoints on a background thread with its own connection.

// ---- Includes -------------------------------------------------------------------------------
#include <fcntl.h>  // open
#include <pwd.h>    // the owner's name in a read-only file's hint
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>  // a read-only file system
#include <unistd.h>       // close

#include <algorithm>
#include <atomic>
#include <bit>  // rotl
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>  // strerror, memcpy
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/app.h"
#include "platform/core/base_dirs.h"
#include "platform/sqlite/file_lock.h"
#include "platform/sqlite/save_store_hooks.h"
#include "platform/sqlite/store_journal.h"  // this platform's journal mode
#include "platform/store.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

// A stored value. std::monostate stands for a row the games cannot read (a REAL, a BLOB, an
// integer outside 32 bits, put there by some other tool): the key exists, both reads give the
// default.
using Value = std::variant<std::monostate, int32_t, std::string>;

// Hashes std::string and std::string_view alike, so a read looks a key up without allocating.
// Keys are short names read dozens of times a physics step: the hash mixes eight bytes at a
// time, inline, by multiply and rotate, the last (partial) word read as the key's last eight
// bytes, so no copy of a variable length is made (a general-purpose byte hash costs more).
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
        const char* p = s.data();
        const size_t n = s.size();
        uint64_t h = n * kMul;
        auto mix = [&](uint64_t w) { h = (std::rotl(h, 5) ^ w) * kMul; };
        auto load = [](const char* at, auto word) {
            std::memcpy(&word, at, sizeof word);
            return uint64_t(word);
        };
        if (n >= 8) {
            size_t i = 0;
            for (; i + 8 <= n; i += 8) mix(load(p + i, uint64_t()));
            if (i < n) mix(load(p + n - 8, uint64_t()));
        } else if (n >= 4) {
            mix(load(p, uint32_t()) | load(p + n - 4, uint32_t()) << 32);
        } else if (n > 0) {
            mix(uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 |
                uint64_t(uint8_t(p[n - 1])) << 16);
        }
        return size_t(h ^ (h >> 32));
    }
};

using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

// How opening the database went. Invalid means the file is certainly not a store: it does not
// start like an SQLite database, SQLite finds it malformed, or it holds another program's
// tables. Unwritable means it is a store that cannot be written now (it is read-only, or the
// disk is full): what it holds can still be shown. Unusable means it could not be opened for
// any other reason (I/O errors, a lock held by another program), and nothing may be done to it.
enum class OpenKind { Ok, Invalid, Unwritable, Unusable };

struct OpenResult {
    OpenKind kind = OpenKind::Ok;
    std::string reason;  // completes "save store <path> ..."
    std::string fix;     // what the player can do; empty: check the file and its folder
    int rc = 0;          // SQLite's code of the failing call, when it was one
};

// Runs passive checkpoints on its own connection so that no write ever copies the WAL back
// into the database. It learns of commits from the writer's WAL hook and wakes after
// kCommitsPerCheckpoint of them, or once a second when any commit happened.
//
// SQLite starts the WAL from the beginning again only when a write begins with every frame
// already copied back. A checkpoint lasts a few milliseconds (two fsyncs) and writes that land
// meanwhile leave it behind, so the thread checkpoints again, a few rounds, until it has caught
// up. Under a sustained stream of writes (hundreds a second) it cannot, and the WAL grows until
// the stream pauses; it never blocks the writer to force it.
//
// Every sync happens here too. With synchronous NORMAL the write that starts the WAL again
// writes its header and fsyncs it, inside the write: at the pace of a game's coins (the
// checkpoints catch up, so nearly every checkpoint is followed by such a write) that was a
// 1-5 ms write every second or so. The writer's connection therefore runs with synchronous
// OFF, which only drops that header sync (in WAL mode a commit is never synced, and the writer
// never checkpoints): the checkpoint that follows syncs the WAL, header included, before it
// copies anything, and a new WAL is started only after a checkpoint that synced the database.
// A process killed at any moment loses nothing; an operating-system crash or power loss in
// the second before the next checkpoint may lose the writes since the previous one.
//
// The thread never logs (the log belongs to the main thread); a failed checkpoint is simply
// tried again later, and the store's shutdown does a final one on the main thread.
class Checkpointer {
  public:
    // Takes `own` (closed at the end); hooks into the commits of `writer`, which must outlive it.
    Checkpointer(sqlite3* writer, sqlite3* own);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

  private:
    // The writer's WAL hook: runs on the main thread after each commit, with the WAL's size.
    static int onCommit(void* self, sqlite3*, const char*, int frames);
    void run();
    void checkpoint();

    // ~256 commits of one 4 KB page each keep the WAL near a megabyte between checkpoints.
    static constexpr uint32_t kCommitsPerCheckpoint = 256;
    static constexpr int kCatchUpRounds = 4;
    static constexpr std::chrono::seconds kIdleInterval{1};

    sqlite3* writer_;
    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::atomic<uint32_t> pending_{0};  // commits since the thread last looked
    std::atomic<int> frames_{0};        // frames in the WAL after the latest commit
    std::thread thread_;
};

}  // namespace

struct SaveStore::Impl {
    explicit Impl(Log& l) : log(l) {
        // A sparse table: most keys sit alone in their bucket, so a read compares one key (a
        // bucket holding several rehashes each key it passes, as the codes are not kept).
        values.max_load_factor(0.25f);
    }
    ~Impl();

    void open();
    bool prepareFolder();
    bool takeLock();
    void removeUnwritableLeftovers();
    bool moveAside(const std::string& reason);
    bool startDatabase();
    bool readWhatTheFileHolds();
    bool useMemoryOnly(const std::string& reason, const std::string& fix);
    void closeDatabase();
    void write(std::string_view key, const Value& value);
    void erase();
    int writeRow(std::string_view key, const Value& value);
    bool writeUnsaved();
    void reportFailure(int rc);
    bool failing() const { return eraseUnsaved || !unsaved.empty(); }

    Log& log;
    std::string path;  // as given, for the messages
    std::string file;  // the file itself (symbolic links resolved), for everything done to it
    std::string problem;
    ValueMap values;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* clear = nullptr;
    FileLock lock;
    bool readOnly = false;  // the file cannot be opened for writing
    std::unique_ptr<Checkpointer> checkpointer;
    // What the file lacks after writes it refused (a full disk): the keys whose value in memory
    // is newer than the file's, and an erase of every key that did not reach it. They are
    // written together with the next write, and when the store closes.
    KeySet unsaved;
    bool eraseUnsaved = false;
    std::string problemFix;    // what the player can do about `problem`
    std::string writeProblem;  // why writes fail now (kept in memory), while they do
    std::string failureFix;    // what the player can do about the writes that fail
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// How long a connection waits for a lock held by some other program (the sqlite3 shell, a
// backup tool) before the call fails. The store's own two connections do not lock each other
// out: the background checkpoints are passive.
constexpr int kBusyTimeoutMs = 2000;

Checkpointer::Checkpointer(sqlite3* writer, sqlite3* own)
    : writer_(writer), db_(own), thread_([this] { run(); }) {
    // Replaces SQLite's own automatic checkpoint, which would run inside a write, and takes
    // the WAL header's sync out of the write that starts a new WAL (see above).
    sqlite3_wal_autocheckpoint(writer_, 0);
    sqlite3_exec(writer_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_wal_hook(writer_, &Checkpointer::onCommit, this);
}

Checkpointer::~Checkpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    // The writer's own checkpoint at close syncs as a checkpoint of this thread would.
    sqlite3_exec(writer_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

int Checkpointer::onCommit(void* self, sqlite3*, const char*, int frames) {
    auto* c = static_cast<Checkpointer*>(self);
    c->frames_.store(frames, std::memory_order_relaxed);
    if (c->pending_.fetch_add(1, std::memory_order_relaxed) + 1 == kCommitsPerCheckpoint) {
        // Taking the mutex orders this wake after the thread's check of its condition.
        { std::lock_guard lock(c->mutex_); }
        c->wake_.notify_one();
    }
    return SQLITE_OK;
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, kIdleInterval, [this] {
            return stop_ || pending_.load(std::memory_order_relaxed) >= kCommitsPerCheckpoint;
        });
        if (stop_) return;
        if (pending_.exchange(0, std::memory_order_relaxed) == 0) continue;
        lock.unlock();
        checkpoint();
        lock.lock();
    }
}

void Checkpointer::checkpoint() {
    for (int round = 0; round < kCatchUpRounds; ++round) {
        // PASSIVE copies what it can without waiting for, or blocking, the writer. `log` is the
        // WAL's size when it started, `done` how much of it is now in the database.
        int log = 0, done = 0;
        const int rc =
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
        if (rc != SQLITE_OK || done < log) return;  // a reader in the way: next time
        // Caught up when no commit came meanwhile (or the WAL was started again, and is small).
        if (frames_.load(std::memory_order_relaxed) <= log) return;
    }
}

bool isInvalidStoreError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// True when `rc` (on `db`, which may be null) means the disk or the player's quota is full.
bool isDiskFull(sqlite3* db, int rc) {
    const int err = db ? sqlite3_system_errno(db) : 0;
    return (rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT;
}

OpenResult diskFull() {
    return {OpenKind::Unwritable, "cannot be written: the disk is full", "free some storage space"};
}

// Classifies a failed SQLite call on `db`.
OpenResult failure(sqlite3* db, int rc, const char* what) {
    if (isDiskFull(db, rc)) return diskFull();
    std::string reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return {isInvalidStoreError(rc) ? OpenKind::Invalid : OpenKind::Unusable, std::move(reason), "",
            rc};
}

// "rw-r--r--" for the permission bits of `mode`.
std::string permissions(mode_t mode) {
    std::string text = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        if (!(mode & (0400 >> bit))) text[size_t(bit)] = '-';
    return text;
}

// The owner's name of `info`, or its number.
std::string ownerName(const struct stat& info) {
    struct passwd entry = {}, *found = nullptr;
    char buffer[1024];
    if (getpwuid_r(info.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_name;
    return std::to_string(info.st_uid);
}

// "(permissions r--r--r--, owner nobody)" for `path`, or "" when it cannot be looked at.
std::string permissionsOf(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) return "";
    return " (permissions " + permissions(info.st_mode) + ", owner " + ownerName(info) + ")";
}

// Why `file` cannot be written, with the fix: its file system is mounted read-only, or its
// permissions (named, with the owner) leave out this user.
OpenResult readOnlyFile(const std::string& file, const std::string& shown) {
    struct statvfs fsInfo = {};
    if (::statvfs(file.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY))
        return {OpenKind::Unwritable, "is read-only: its file system is mounted read-only",
                "choose a save file on a writable disk"};
    struct stat info = {};
    if (::stat(file.c_str(), &info) != 0)
        return {OpenKind::Unwritable, "is read-only", "give the file write permission"};
    return {OpenKind::Unwritable, "is read-only" + permissionsOf(file),
            "give its owner write permission: chmod u+w " + shown};
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// True when `rc` says SQLite may not write something (the file, its WAL, its index, its folder).
bool isReadOnlyError(int rc) {
    return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_PERM;
}

// Why the store at `file` cannot be written although the file itself may be, with the fix: the
// first of its file system, its "-wal" and "-shm" files and its folder that this user may not
// write; std::nullopt when none of those is the cause.
std::optional<OpenResult> unwritableNearby(const std::string& file, const std::string& shown) {
    struct statvfs fsInfo = {};
    if (::statvfs(file.c_str(), &fsInfo) == 0 && (fsInfo.f_flag & ST_RDONLY))
        return readOnlyFile(file, shown);
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string beside = file + suffix, named = shown + suffix;
        if (!fs::exists(beside, ec) || ::access(beside.c_str(), W_OK) == 0) continue;
        // A "-shm" only indexes the "-wal" and is made again when missing; a "-wal" may hold
        // the latest progress.
        return OpenResult{OpenKind::Unwritable,
                          "cannot be written: " + named + " is read-only" + permissionsOf(beside),
                          suffix == std::string("-shm")
                              ? "delete " + named + " while the game is closed"
                              : "give its owner write permission: chmod u+w " + named};
    }
    const fs::path folder = fs::path(file).parent_path();
    const std::string shownFolder = fs::path(shown).parent_path().string();
    if (!folder.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return OpenResult{OpenKind::Unwritable,
                          "cannot be written: its folder " + shownFolder + " is read-only" +
                              permissionsOf(folder.string()),
                          "give the folder's owner write permission: chmod u+w " + shownFolder};
    return std::nullopt;
}

// Why the store at `file` cannot be written: what is near it (above), else the file itself.
OpenResult unwritableBeside(const std::string& file, const std::string& shown) {
    std::optional<OpenResult> nearby = unwritableNearby(file, shown);
    return nearby ? *nearby : readOnlyFile(file, shown);
}

// Tries a write at open, so that a store that cannot write is known before the first coin: the
// file and its folder may be writable while its "-wal" or "-shm" is not (left by a session that
// could not write), or a disk full. It writes the header's user version again, unchanged (one
// page to the WAL, which the next checkpoint copies back). The transaction is rolled back when
// it fails. Where checkpoints run on the store's thread, the write goes without the sync of the
// WAL header that starting a WAL takes (most of its cost), as every later write of the store
// does (see Checkpointer): a value written again unchanged has nothing to lose.
int tryAWrite(sqlite3* db) {
    const bool unsynced = storeJournal().backgroundCheckpoints;
    if (unsynced) exec(db, "PRAGMA synchronous=OFF");
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    int version = 0;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK) rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = exec(db, ("PRAGMA user_version=" + std::to_string(version)).c_str());
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    if (unsynced) exec(db, "PRAGMA synchronous=NORMAL");
    return rc;
}

// True when PRAGMA quick_check finds every page and b-tree well formed.
bool quickCheckPasses(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
              sqlite3_step(stmt) == SQLITE_ROW;
    if (ok) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        ok = text && std::string(text) == "ok";
    }
    sqlite3_finalize(stmt);
    return ok;
}

// Runs PRAGMA integrity_check: finds malformed pages, b-trees that do not hold together, and an
// index that does not match its table (a quick check misses that last one, and with a damaged
// key index a write would add a second row for a key instead of updating it). A file whose
// only faults are in its indexes sets `indexOnly`: its rows are whole, and the index can be
// built again from them.
OpenResult checkIntegrity(sqlite3* db, bool& indexOnly) {
    indexOnly = false;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc, "reading it failed");
    OpenResult result;
    std::string first;
    bool allInIndexes = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const std::string line = text ? text : "";
        if (line == "ok") break;
        if (first.empty()) first = line;
        // "row 3 missing from index ...", "wrong # of entries in index ...", "non-unique entry
        // in index ...": what SQLite says of an index that does not match its table.
        allInIndexes =
            allInIndexes && line.find(" index sqlite_autoindex_kv_") != std::string::npos;
    }
    // The check may stop at a fault it cannot step past (SQLite then says the file is
    // malformed): the faults it named are all there is to go on, and the b-trees' shape is
    // asked of the quick check, which reads no index against its table.
    const bool stopped = rc != SQLITE_ROW && rc != SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (stopped && (first.empty() || !isInvalidStoreError(rc)))
        return failure(db, rc, "integrity check could not run");
    if (!first.empty()) {
        result = {OpenKind::Invalid, "integrity check failed: " + first};
        indexOnly = allInIndexes && (!stopped || quickCheckPasses(db));
    }
    return result;
}

// Builds the key index again from the table's rows, in one transaction: the rows go into a new
// table (with its own index) that takes the old one's place. Rows that a damaged index let in
// twice for one key (a write that did not find the key's row added another) are cut down to
// the newest, the row written last. The old table is read without its index.
int rebuildKeyIndex(sqlite3* db) {
    int rc = exec(db, "BEGIN IMMEDIATE");
    for (const char* step :
         {"CREATE TABLE kv_rebuilt(key TEXT PRIMARY KEY, value)",
          "INSERT INTO kv_rebuilt(key, value) SELECT key, value FROM kv NOT INDEXED WHERE rowid "
          "IN (SELECT max(rowid) FROM kv NOT INDEXED GROUP BY key) ORDER BY rowid",
          "DROP TABLE kv", "ALTER TABLE kv_rebuilt RENAME TO kv", "COMMIT"})
        if (rc == SQLITE_OK) rc = exec(db, step);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

// Checks that the database holds the store's table, `kv(key TEXT PRIMARY KEY, value)`, or no
// table at all (a store that was interrupted before its table was created).
OpenResult checkSchema(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('kv')", -1, &stmt,
                                nullptr);
    if (rc != SQLITE_OK) return failure(db, rc, "reading its tables failed");
    int columns = 0;
    bool keyOk = false, valueOk = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++columns;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int pk = sqlite3_column_int(stmt, 2);
        const std::string n = name ? name : "", t = type ? type : "";
        if (n == "key" && sqlite3_stricmp(t.c_str(), "TEXT") == 0 && pk == 1) keyOk = true;
        if (n == "value" && t.empty() && pk == 0) valueOk = true;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return failure(db, rc, "reading its tables failed");
    if (columns == 2 && keyOk && valueOk) return {};
    if (columns > 0) return {OpenKind::Invalid, "its kv table has other columns than key, value"};

    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc, "reading its tables failed");
    rc = sqlite3_step(stmt);
    const int objects = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (objects < 0) return failure(db, rc, "reading its tables failed");
    if (objects > 0) return {OpenKind::Invalid, "it is a database of some other program"};
    return {};
}

// Looks at the first bytes of an existing file, before SQLite opens it: SQLite would otherwise
// take a "-wal" beside a file of garbage for its own and delete it when closing.
OpenResult checkHeader(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    const uintmax_t size = fs::file_size(path, ec);
    if (ec) return {OpenKind::Unusable, "reading it failed: " + ec.message()};
    // A game killed between creating its file and writing the first page leaves it empty:
    // that is an empty store, which SQLite opens as a fresh database.
    if (size == 0) return {};
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its terminating zero
    char header[sizeof kMagic] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return {OpenKind::Unusable, std::string("reading it failed: ") + std::strerror(err)};
    }
    const ssize_t n = ::read(fd, header, sizeof header);
    ::close(fd);
    // 100 bytes: the size of SQLite's database header.
    if (n != ssize_t(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0 ||
        size < 100)
        return {OpenKind::Invalid, "it is not an SQLite database"};
    return {};
}

// Opens (or creates) the database at `path`, checks it is a store and sets it up for writing.
// `shown` is the path the messages name. A store whose key index alone was damaged has it built
// again, and `indexRebuilt` says so.
OpenResult openDatabase(const std::string& path, const std::string& shown, sqlite3** out,
                        bool& indexRebuilt) {
    *out = nullptr;
    indexRebuilt = false;
    OpenResult r = checkHeader(path);
    if (r.kind != OpenKind::Ok) return r;

    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        r = failure(db, rc, "opening it failed");
        sqlite3_close(db);
        return r;
    }
    // SQLite opens a file it may not write read-only, without an error; in WAL mode every read
    // then works and only the writes fail, so this is asked before anything else.
    if (sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close(db);
        return readOnlyFile(path, shown);
    }
    // Until the file is known to be a store, closing must not checkpoint its WAL into it (nor
    // delete that WAL): an invalid file is moved aside as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    bool indexOnly = false;
    r = checkIntegrity(db, indexOnly);
    // The table's rows are whole and are the store's: its index is built again from them, and
    // the file checked once more.
    if (indexOnly && checkSchema(db).kind == OpenKind::Ok) {
        const int rebuilt = rebuildKeyIndex(db);
        if (rebuilt == SQLITE_OK) {
            r = checkIntegrity(db, indexOnly);
            indexRebuilt = r.kind == OpenKind::Ok;
        } else if (isReadOnlyError(rebuilt) || isDiskFull(db, rebuilt)) {
            r = failure(db, rebuilt, "rebuilding its damaged index failed");
        }
    }
    if (r.kind == OpenKind::Ok) r = checkSchema(db);
    if (r.kind == OpenKind::Ok) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // This platform's journal (store_journal.h). The desktop's WAL + NORMAL: a commit is
        // written to the WAL before the call returns (it survives the process being killed) but
        // not synced; syncing happens at checkpoints. Where WAL is not available SQLite keeps
        // its rollback journal, which is durable too, only slower.
        rc = exec(db, (std::string("PRAGMA journal_mode=") + storeJournal().mode).c_str());
        if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK)
            rc = exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)");
        if (rc == SQLITE_OK) rc = tryAWrite(db);
        if (rc != SQLITE_OK)
            r = isReadOnlyError(rc) ? unwritableBeside(path, shown)
                                    : failure(db, rc, "setting it up failed");
    }
    // SQLite says a file it needs cannot be opened, or written: in a folder that cannot be
    // written, reading a WAL database needs a "-shm" (and a "-wal") it cannot make. That is a
    // store that can still be read and shown, not one that cannot be used.
    const int primary = r.rc & 0xff;
    if (r.kind == OpenKind::Unusable && (isReadOnlyError(r.rc) || primary == SQLITE_CANTOPEN)) {
        if (std::optional<OpenResult> nearby = unwritableNearby(path, shown))
            r = *nearby;
        else if (primary != SQLITE_CANTOPEN)
            r = readOnlyFile(path, shown);
    }
    if (r.kind != OpenKind::Ok) {
        sqlite3_close(db);
        return r;
    }
    *out = db;
    return r;
}

// Reads every row of the table into `values`; returns SQLITE_OK or the failing call's code.
int loadValues(sqlite3* db, ValueMap& values) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &all, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(all, 0)));
        Value value;
        if (sqlite3_column_type(all, 1) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(all, 1);
            if (v >= INT32_MIN && v <= INT32_MAX) value = int32_t(v);
        } else if (sqlite3_column_type(all, 1) == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
            value = std::string(t ? t : "", size_t(sqlite3_column_bytes(all, 1)));
        }
        values.insert_or_assign(std::move(key), std::move(value));
    }
    sqlite3_finalize(all);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// `path` as the path of an SQLite URI: every byte but the unreserved ones and "/" in %XX form.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// Reads every row of the store at `path` without writing anything to it or beside it: through a
// read-only connection, or, where even that would need to write (a WAL index that a full disk
// cannot hold), as an immutable file, which leaves out what only its WAL holds. False, with
// `values` empty, when neither reads it.
bool readOnlyValues(const std::string& path, ValueMap& values) {
    // A read-only connection to a WAL database makes its "-wal" and "-shm" when they are missing,
    // with the database file's permissions (read-only, then), and never removes them: a next
    // session that may write would find them and fail at every write. What this reading made is
    // removed once it is done (nothing else writes a file this user may not write).
    std::error_code ec;
    const bool hadWal = fs::exists(path + "-wal", ec), hadShm = fs::exists(path + "-shm", ec);
    struct RemoveWhatReadingMade {
        const std::string& path;
        bool hadWal, hadShm;
        ~RemoveWhatReadingMade() {
            std::error_code ec;
            if (!hadShm) fs::remove(path + "-shm", ec);
            if (!hadWal && fs::file_size(path + "-wal", ec) == 0 && !ec)
                fs::remove(path + "-wal", ec);
        }
    } removeWhatReadingMade{path, hadWal, hadShm};
    // In turn: an ordinary read-only connection; for a "-wal" without its "-shm" in a folder
    // that cannot be written (where SQLite cannot make the index file a reader needs), a
    // connection in exclusive locking mode, which keeps that index in its own memory (SQLite
    // grants this to a connection that may write the file; it only reads, and closing it must
    // not checkpoint); the database file alone, as immutable.
    enum class Way { Shared, Exclusive, Immutable };
    for (const Way way : {Way::Shared, Way::Exclusive, Way::Immutable}) {
        const bool immutable = way == Way::Immutable;
        const std::string name = immutable ? "file:" + uriPath(path) + "?immutable=1" : path;
        const int flags = (way == Way::Exclusive ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                          SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            if (way == Way::Exclusive) {
                sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                rc = exec(db, "PRAGMA locking_mode=EXCLUSIVE");
            }
            if (rc == SQLITE_OK) rc = loadValues(db, values);
        }
        sqlite3_close(db);
        if (rc == SQLITE_OK) return true;
        values.clear();
    }
    return false;
}

// The local time as "YYYYMMDD-HHMMSS", for the names of moved-aside files.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A version no store had before: one sequence serves every store of the process.
uint64_t newVersion() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

SaveStore::Impl::~Impl() {
    closeDatabase();
}

void SaveStore::Impl::open() {
    if (path.empty()) {
        useMemoryOnly("has no file name", "give the path of a file");
        return;
    }
    if (!prepareFolder() || !takeLock()) return;
    if (!readOnly) removeUnwritableLeftovers();
    bool indexRebuilt = false;
    OpenResult r = openDatabase(file, path, &db, indexRebuilt);
    if (r.kind == OpenKind::Invalid && !readOnly) {
        if (!moveAside(r.reason) || !takeLock()) return;
        r = openDatabase(file, path, &db, indexRebuilt);
    }
    if (indexRebuilt)
        log.error("save store " + path +
                  ": its key index was damaged and has been built again from its rows (no "
                  "progress was lost)");
    if (readOnly || r.kind == OpenKind::Unwritable) {
        sqlite3_close(db);  // open only if SQLite found a way to write what this user cannot
        db = nullptr;
        if (r.kind != OpenKind::Unwritable) r = readOnlyFile(file, path);
        if (!readWhatTheFileHolds()) r.reason += "; what it holds cannot be read either";
        useMemoryOnly(r.reason, r.fix);
        return;
    }
    if (r.kind != OpenKind::Ok) {
        useMemoryOnly("cannot be used: " + r.reason,
                      r.fix.empty() ? "check the file and its folder" : r.fix);
        return;
    }
    if (!startDatabase()) return;
    log.info("save store: " + path + " (" + std::to_string(values.size()) + " keys)");
}

// Creates the folders above the file (like mkdir -p) and checks the path names a file.
bool SaveStore::Impl::prepareFolder() {
    std::error_code ec;
    const fs::path named(path);
    if (named.has_parent_path()) {
        fs::create_directories(named.parent_path(), ec);
        if (ec)
            return useMemoryOnly(
                "cannot create its folder " + named.parent_path().string() + ": " + ec.message(),
                "choose a location that can be written");
    }
    const fs::file_status status = fs::status(named, ec);
    if (fs::is_directory(status))
        return useMemoryOnly("is a folder, not a file", "remove or rename that folder");
    if (fs::exists(status) && !fs::is_regular_file(status))
        return useMemoryOnly("is not a regular file", "choose another path");
    return true;
}

// Locks the file itself for the store's lifetime (creating it, empty, when missing), so that a
// second game never opens it, whatever name it is reached by. The lock is taken before the file
// is checked, so a file another game is writing is never judged, let alone moved. A file that
// cannot be opened for writing is not locked: the store will only read it.
bool SaveStore::Impl::takeLock() {
    const FileLock::Outcome outcome = lock.lock(path);
    if (outcome == FileLock::Outcome::InUse)
        return useMemoryOnly("is already in use by another running game",
                             "close the other game and start this one again");
    // A browser without IndexedDB or Web Locks keeps nothing past the tab: it is the browser's
    // mode, not the file, that the player can change.
    if (outcome == FileLock::Outcome::Unkept)
        return useMemoryOnly(
            "cannot be kept in this browser mode (private browsing, or this "
            "site's storage turned off)",
            "open the game in a normal window, or allow this site to store data");
    if (outcome == FileLock::Outcome::Failed) {
        const int err = lock.error();
        if (err == ENOSPC || err == EDQUOT) return useMemoryOnly(diskFull().reason, diskFull().fix);
        // No lock to be had (a file system without locks): the file itself may be fine.
        if (err == ENOLCK)
            return useMemoryOnly("cannot be locked against a second copy of the game",
                                 FileLock::noLocksFix());
        return useMemoryOnly(std::string("cannot be opened: ") + std::strerror(err),
                             "choose a location that can be written");
    }
    readOnly = outcome == FileLock::Outcome::ReadOnly;
    // SQLite would follow a symbolic link itself; the store resolves it once, so that a file
    // moved aside is the file itself and its "-wal" the one SQLite pairs with it.
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    file = ec ? path : real.string();
    return true;
}

// Removes a "-shm" this user may not write, and an empty "-wal" likewise, beside a file the
// store holds locked: an older session that could only read the save (an older version of the
// game, or another program) may have left them, read-only, and SQLite would then fail at every
// write. The "-shm" only indexes the WAL (SQLite makes it again from the WAL), and no other game
// has the file open while the lock is held; a "-wal" that holds anything is kept (the write
// tried at open names it, with the fix).
void SaveStore::Impl::removeUnwritableLeftovers() {
    std::error_code ec;
    for (const char* suffix : {"-shm", "-wal"}) {
        const std::string beside = file + suffix;
        if (!fs::exists(beside, ec) || ::access(beside.c_str(), W_OK) == 0) continue;
        if (suffix == std::string("-wal") && (fs::file_size(beside, ec) != 0 || ec)) continue;
        if (fs::remove(beside, ec))
            log.info("save store " + path + ": removed " + path + suffix +
                     ", left read-only by a session that could not write the save");
    }
}

// Renames the invalid file and its WAL, shared-memory and rollback files to
// "<file>.corrupt-<timestamp>[-wal|-shm|-journal]" (names SQLite still pairs up), never
// replacing an existing file. The file itself goes last: until then its name points to the file
// this store holds locked, so every other game starting on it stops at the lock, before SQLite;
// once it is renamed the name is free, a game starting now makes its own store there, with its
// own "-wal" and "-journal", and nothing here may touch those names again.
bool SaveStore::Impl::moveAside(const std::string& reason) {
    std::error_code ec;
    const std::string stamp = timestamp();
    std::string aside = file + ".corrupt-" + stamp;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = file + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::vector<const char*> moved;
    // Puts the files moved so far back beside the invalid file, which stays where it is.
    const auto putBack = [&] {
        for (const char* suffix : moved)
            std::rename((aside + suffix).c_str(), (file + suffix).c_str());
    };
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = file + suffix;
        if (!fs::exists(from, ec)) continue;
        if (std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            const int err = errno;
            putBack();
            return useMemoryOnly("is not a valid store (" + reason + ") and " + from +
                                     " cannot be moved aside: " + std::strerror(err),
                                 "move or delete " + from);
        }
        moved.push_back(suffix);
    }
    if (std::rename(file.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        putBack();
        return useMemoryOnly("is not a valid store (" + reason +
                                 ") and cannot be moved aside: " + std::strerror(err),
                             "move or delete the file");
    }
    if (const auto& hook = saveMovedAsideHook()) hook(file);
    log.error("save store " + path + " is not a valid store (" + reason + "); moved it aside to " +
              aside + " and started a fresh store");
    return true;
}

// Prepares the statements, loads every row into memory and starts the checkpointer.
bool SaveStore::Impl::startDatabase() {
    int rc = sqlite3_prepare_v3(db,
                                "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &clear,
                                nullptr);
    if (rc == SQLITE_OK) rc = loadValues(db, values);
    if (rc != SQLITE_OK) {
        values.clear();
        return useMemoryOnly("cannot be read: " + std::string(sqlite3_errmsg(db)),
                             "check the file and its folder");
    }

    // Checkpoints happen on the checkpointer's connection, never inside a write. That second
    // connection reads once so that it finds the WAL: a connection that has never read does not
    // know the file is in WAL mode, and its checkpoints would do nothing. Without a thread-safe
    // SQLite, or a second connection, the writer checkpoints itself as SQLite normally does.
    sqlite3* second = nullptr;
    if (!storeJournal().backgroundCheckpoints) {
        // This platform's journal needs no checkpoints (platform/sqlite/store_journal.h).
    } else if (sqlite3_threadsafe() != 0 &&
               sqlite3_open_v2(file.c_str(), &second, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                               nullptr) == SQLITE_OK &&
               exec(second, "PRAGMA synchronous=NORMAL") == SQLITE_OK &&
               exec(second, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK) {
        checkpointer = std::make_unique<Checkpointer>(db, second);
    } else {
        sqlite3_close(second);
        log.info("save store " + path + ": checkpoints run inside writes (no background thread)");
    }
    return true;
}

// Loads what the file holds into memory without writing to it, for a store that cannot be
// written: the player sees the progress saved before, and this session's stays in memory.
// False, with nothing loaded, when it cannot be read either.
bool SaveStore::Impl::readWhatTheFileHolds() {
    return readOnlyValues(file, values);
}

// Drops the file (closing it, releasing the lock) and keeps the store in memory. Returns false
// so that a failing step can end with `return useMemoryOnly(...)`.
bool SaveStore::Impl::useMemoryOnly(const std::string& reason, const std::string& fix) {
    closeDatabase();
    problem = "save store " + path + " " + reason;
    problemFix = fix;
    log.error(problem + "; progress of this session will not be saved (" + fix + ")");
    return false;
}

// Writes what the file still lacks, stops the checkpointer, checkpoints everything into the
// database file, closes it and releases the lock.
void SaveStore::Impl::closeDatabase() {
    if (db && failing() && !writeUnsaved())
        log.error("save store " + path + ": " + std::to_string(unsaved.size() + eraseUnsaved) +
                  " changes of this session could not be written before closing and are lost (" +
                  failureFix + ")");
    unsaved.clear();
    eraseUnsaved = false;
    writeProblem.clear();
    checkpointer.reset();
    sqlite3_finalize(upsert);
    sqlite3_finalize(clear);
    upsert = clear = nullptr;
    if (db) {
        const int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            log.error("save store " + path + ": final checkpoint failed (" + sqlite3_errmsg(db) +
                      "); the data stays in " + file + "-wal and is read back at next start");
        sqlite3_close(db);
        db = nullptr;
    }
    lock.unlock();
}

// Writes one row; returns SQLite's code (SQLITE_DONE on success).
int SaveStore::Impl::writeRow(std::string_view key, const Value& value) {
    // An empty view may have a null data pointer, which SQLite would bind as NULL, not "".
    sqlite3_bind_text(upsert, 1, key.data() ? key.data() : "", int(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, *i);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 2, s.data(), int(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc;
}

// Writes the value of `key`, already in memory, to the file. Memory is updated first, so the
// game goes on even when the disk fails; a key the file refused is kept for the next write.
void SaveStore::Impl::write(std::string_view key, const Value& value) {
    if (!db) return;
    if (failing()) {
        if (unsaved.find(key) == unsaved.end()) unsaved.emplace(key);
        writeUnsaved();
        return;
    }
    const int rc = writeRow(key, value);
    if (rc == SQLITE_DONE) return;
    unsaved.emplace(key);
    reportFailure(rc);
}

// Erases every row of the file (memory is already empty).
void SaveStore::Impl::erase() {
    if (!db) return;
    const bool wasFailing = failing();
    unsaved.clear();  // an erase that reaches the file leaves nothing of them to write
    if (wasFailing) {
        eraseUnsaved = true;
        writeUnsaved();
        return;
    }
    const int rc = sqlite3_step(clear);
    sqlite3_reset(clear);
    if (rc == SQLITE_DONE) return;
    eraseUnsaved = true;
    reportFailure(rc);
}

// Writes everything the file lacks in one transaction: the erase first, if one failed, then the
// current value of every key whose write failed. All of it reaches the file or none of it.
bool SaveStore::Impl::writeUnsaved() {
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && eraseUnsaved) {
        rc = sqlite3_step(clear);
        sqlite3_reset(clear);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    for (auto key = unsaved.begin(); rc == SQLITE_OK && key != unsaved.end(); ++key) {
        const auto value = values.find(*key);
        if (value == values.end()) continue;
        rc = writeRow(*key, value->second);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    if (rc != SQLITE_OK) {
        if (!sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
        return false;
    }
    log.info("save store " + path + ": writes reach the file again (" +
             std::to_string(unsaved.size() + eraseUnsaved) +
             " changes that had failed are written now)");
    unsaved.clear();
    eraseUnsaved = false;
    writeProblem.clear();
    return true;
}

// Logs the first write that fails after writes succeeded, not every one (a full disk would
// otherwise fill the log at every physics step).
void SaveStore::Impl::reportFailure(int rc) {
    // The cause: a full disk, something this user may not write (the file, what is beside it,
    // its folder, its file system turned read-only), or else SQLite's own word for it.
    std::optional<OpenResult> why;
    if (isDiskFull(db, rc))
        why = diskFull();
    else if (isReadOnlyError(rc))
        why = unwritableBeside(file, path);
    else
        why = unwritableNearby(file, path);
    if (!why)
        why =
            OpenResult{OpenKind::Unusable, std::string("cannot be written: ") + sqlite3_errmsg(db),
                       "check that the file and its folder can be written"};
    writeProblem = "save store " + path + " " + why->reason;
    failureFix = why->fix;
    log.error("save store " + path + ": a write failed (" + sqlite3_errmsg(db) +
              "); progress is kept in memory and written when writes succeed again (" + failureFix +
              ")");
}

// ---- Public functions -----------------------------------------------------------------------

std::function<void(const std::string& file)>& saveMovedAsideHook() {
    static std::function<void(const std::string& file)> hook;
    return hook;
}

SaveStore::SaveStore(std::string path, Log& log)
    : impl_(std::make_unique<Impl>(log)), version_(newVersion()) {
    impl_->path = std::move(path);
    impl_->open();
}

SaveStore::SaveStore(Log& log) : impl_(std::make_unique<Impl>(log)), version_(newVersion()) {}

SaveStore::~SaveStore() = default;

int32_t SaveStore::getInt(std::string_view key, int32_t defaultValue) const {
    const auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return defaultValue;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

std::string SaveStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = impl_->values.find(key);
    if (it != impl_->values.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void SaveStore::setInt(std::string_view key, int32_t value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        it = impl_->values.emplace(std::string(key), value).first;
    } else {
        const auto* current = std::get_if<int32_t>(&it->second);
        if (current && *current == value) return;  // already stored: no disk write
        it->second = value;
    }
    version_ = newVersion();
    impl_->write(key, it->second);
}

void SaveStore::setString(std::string_view key, std::string_view value) {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        it = impl_->values.emplace(std::string(key), std::string(value)).first;
    } else {
        const auto* current = std::get_if<std::string>(&it->second);
        if (current && *current == value) return;  // already stored: no disk write
        it->second = std::string(value);
    }
    version_ = newVersion();
    impl_->write(key, it->second);
}

void SaveStore::deleteAll() {
    if (!impl_->values.empty()) version_ = newVersion();
    impl_->values.clear();
    impl_->erase();
}

bool SaveStore::hasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

std::vector<StoredValue> SaveStore::values() const {
    std::vector<StoredValue> out;
    out.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) {
        StoredValue v;
        v.key = key;
        if (const auto* n = std::get_if<int32_t>(&value)) {
            v.number = *n;
        } else if (const auto* t = std::get_if<std::string>(&value)) {
            v.isText = true;
            v.text = *t;
        } else {
            continue;
        }
        out.push_back(std::move(v));
    }
    std::sort(out.begin(), out.end(),
              [](const StoredValue& a, const StoredValue& b) { return a.key < b.key; });
    return out;
}

bool SaveStore::persistent() const {
    return impl_->db != nullptr;
}

const std::string& SaveStore::problem() const {
    return impl_->problem;
}

const std::string& SaveStore::writeProblem() const {
    return impl_->writeProblem;
}

const std::string& SaveStore::fix() const {
    return impl_->writeProblem.empty() ? impl_->problemFix : impl_->failureFix;
}

const std::string& SaveStore::path() const {
    return impl_->path;
}

std::string SaveStore::defaultPath() {
    const std::optional<std::string> data = baseDirectory("XDG_DATA_HOME", ".local/share");
    return data ? *data + "/skarvel/save.db" : "skarvel/save.db";
}

}  // namespace sk
