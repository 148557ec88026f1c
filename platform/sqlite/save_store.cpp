// The save store on SQLite: an in-memory map for reads, one prepared upsert per write, and
// passive checkpoints on a background thread with its own connection.

// ---- Includes -------------------------------------------------------------------------------
#include <fcntl.h>  // open
#include <sqlite3.h>
#include <sys/file.h>  // flock
#include <unistd.h>    // close

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>  // getenv
#include <cstring>  // strerror
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <variant>

#include "platform/app.h"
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
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};

using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// How opening the database went. Invalid means the file is certainly not a store: it is empty,
// does not start like an SQLite database, SQLite finds it malformed, or it holds another
// program's tables. Unusable means it could not be opened for any other reason (permissions,
// I/O errors, a lock held by another program), and nothing may be done to it.
enum class OpenKind { Ok, Invalid, Unusable };

struct OpenResult {
    OpenKind kind = OpenKind::Ok;
    std::string reason;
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
    explicit Impl(Log& l) : log(l) {}
    ~Impl();

    void open();
    bool prepareFolder();
    bool takeLock();
    bool moveAside(const std::string& reason);
    bool startDatabase();
    bool useMemoryOnly(const std::string& reason, const std::string& fix);
    void closeDatabase();
    void write(std::string_view key, const Value& value);
    void reportWrite(int rc, const char* error);

    Log& log;
    std::string path;
    std::string problem;
    ValueMap values;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* clear = nullptr;
    int lockFd = -1;
    std::unique_ptr<Checkpointer> checkpointer;
    bool writeFailing = false;
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// How long a connection waits for a lock held by some other program (the sqlite3 shell, a
// backup tool) before the call fails. The store's own two connections do not lock each other
// out: the background checkpoints are passive.
constexpr int kBusyTimeoutMs = 2000;

Checkpointer::Checkpointer(sqlite3* writer, sqlite3* own)
    : writer_(writer), db_(own), thread_([this] { run(); }) {
    // Replaces SQLite's own automatic checkpoint, which would run inside a write.
    sqlite3_wal_autocheckpoint(writer_, 0);
    sqlite3_wal_hook(writer_, &Checkpointer::onCommit, this);
}

Checkpointer::~Checkpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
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

// Classifies a failed SQLite call on `db`.
OpenResult failure(sqlite3* db, int rc, const char* what) {
    std::string reason = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return {isInvalidStoreError(rc) ? OpenKind::Invalid : OpenKind::Unusable, std::move(reason)};
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs PRAGMA quick_check: finds malformed pages and b-trees that do not hold together.
OpenResult quickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return failure(db, rc, "reading it failed");
    OpenResult result;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string first = text ? text : "";
        if (first != "ok") result = {OpenKind::Invalid, "integrity check failed: " + first};
    } else {
        result = failure(db, rc, "integrity check could not run");
    }
    sqlite3_finalize(stmt);
    return result;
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
    if (size == 0) return {OpenKind::Invalid, "the file is empty"};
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
OpenResult openDatabase(const std::string& path, sqlite3** out) {
    *out = nullptr;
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
    // Until the file is known to be a store, closing must not checkpoint its WAL into it (nor
    // delete that WAL): an invalid file is moved aside as it was found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    r = quickCheck(db);
    if (r.kind == OpenKind::Ok) r = checkSchema(db);
    if (r.kind == OpenKind::Ok) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // WAL + NORMAL: a commit is written to the WAL before the call returns (it survives the
        // process being killed) but not synced; syncing happens at checkpoints. Where WAL is not
        // available SQLite keeps its rollback journal, which is durable too, only slower.
        rc = exec(db, (std::string("PRAGMA journal_mode=") + storeJournal().mode).c_str());
        if (rc == SQLITE_OK) rc = exec(db, "PRAGMA synchronous=NORMAL");
        if (rc == SQLITE_OK)
            rc = exec(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value)");
        if (rc != SQLITE_OK) r = failure(db, rc, "setting it up failed");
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

// The local time as "YYYYMMDD-HHMMSS", for the names of moved-aside files.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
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
    OpenResult r = openDatabase(path, &db);
    if (r.kind == OpenKind::Invalid) {
        if (!moveAside(r.reason)) return;
        r = openDatabase(path, &db);
    }
    if (r.kind != OpenKind::Ok) {
        useMemoryOnly("cannot be used: " + r.reason, "check the file and its folder");
        return;
    }
    if (!startDatabase()) return;
    log.info("save store: " + path + " (" + std::to_string(values.size()) + " keys)");
}

// Creates the folders above the file (like mkdir -p) and checks the path names a file.
bool SaveStore::Impl::prepareFolder() {
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            return useMemoryOnly(
                "cannot create its folder " + file.parent_path().string() + ": " + ec.message(),
                "choose a location that can be written");
    }
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status))
        return useMemoryOnly("is a folder, not a file", "remove or rename that folder");
    if (fs::exists(status) && !fs::is_regular_file(status))
        return useMemoryOnly("is not a regular file", "choose another path");
    return true;
}

// Takes an exclusive lock on "<file>.lock" for the store's lifetime, so that a second game
// never opens the same file. The lock is taken before the file is checked, so a file another
// game is writing is never judged, let alone moved. The lock file is kept when the store closes:
// removing it would let two later openers lock two different files.
bool SaveStore::Impl::takeLock() {
    const std::string lockPath = path + ".lock";
    // O_CLOEXEC: a program started by the game (a browser) must not inherit the lock.
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        const int err = errno;
        return useMemoryOnly("cannot write its lock file " + lockPath + ": " + std::strerror(err),
                             "choose a location that can be written");
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK)
            return useMemoryOnly("is already in use by another running game",
                                 "close the other game and start this one again");
        return useMemoryOnly(std::string("cannot be locked: ") + std::strerror(err),
                             "choose a location on a local disk");
    }
    return true;
}

// Renames the invalid file and its WAL, shared-memory and rollback files to
// "<file>.corrupt-<timestamp>[-wal|-shm|-journal]" (names SQLite still pairs up), never
// replacing an existing file.
bool SaveStore::Impl::moveAside(const std::string& reason) {
    std::error_code ec;
    const std::string stamp = timestamp();
    std::string aside = path + ".corrupt-" + stamp;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
        aside = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        const int err = errno;
        return useMemoryOnly("is not a valid store (" + reason +
                                 ") and cannot be moved aside: " + std::strerror(err),
                             "move or delete the file");
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string from = path + suffix;
        if (fs::exists(from, ec) && std::rename(from.c_str(), (aside + suffix).c_str()) != 0) {
            const int err = errno;
            return useMemoryOnly("is not a valid store (" + reason + "); it was moved to " + aside +
                                     " but " + from + " cannot be moved: " + std::strerror(err),
                                 "move or delete " + from);
        }
    }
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
               sqlite3_open_v2(path.c_str(), &second, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                               nullptr) == SQLITE_OK &&
               exec(second, "SELECT count(*) FROM sqlite_schema") == SQLITE_OK) {
        checkpointer = std::make_unique<Checkpointer>(db, second);
    } else {
        sqlite3_close(second);
        log.info("save store " + path + ": checkpoints run inside writes (no background thread)");
    }
    return true;
}

// Drops the file (closing it, releasing the lock) and keeps the store in memory. Returns false
// so that a failing step can end with `return useMemoryOnly(...)`.
bool SaveStore::Impl::useMemoryOnly(const std::string& reason, const std::string& fix) {
    closeDatabase();
    problem = "save store " + path + " " + reason;
    log.error(problem + "; progress of this session will not be saved (" + fix + ")");
    return false;
}

// Stops the checkpointer, checkpoints everything into the database file, closes it and
// releases the lock.
void SaveStore::Impl::closeDatabase() {
    checkpointer.reset();
    sqlite3_finalize(upsert);
    sqlite3_finalize(clear);
    upsert = clear = nullptr;
    if (db) {
        const int rc =
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        if (rc != SQLITE_OK)
            log.error("save store " + path + ": final checkpoint failed (" + sqlite3_errmsg(db) +
                      "); the data stays in " + path + "-wal and is read back at next start");
        sqlite3_close(db);
        db = nullptr;
    }
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
}

// Writes one row. Memory is already updated, so the game goes on even when the disk fails.
void SaveStore::Impl::write(std::string_view key, const Value& value) {
    if (!db) return;
    // An empty view may have a null data pointer, which SQLite would bind as NULL, not "".
    sqlite3_bind_text(upsert, 1, key.data() ? key.data() : "", int(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert, 2, *i);
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert, 2, s.data(), int(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert);
    reportWrite(rc, sqlite3_errmsg(db));
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
}

// Logs the first failed write and the first success after failures, not every one (a full disk
// would otherwise fill the log at every physics step).
void SaveStore::Impl::reportWrite(int rc, const char* error) {
    if (rc == SQLITE_DONE) {
        if (writeFailing) log.info("save store " + path + ": writes reach the file again");
        writeFailing = false;
        return;
    }
    if (!writeFailing)
        log.error("save store " + path + ": a write failed (" + error +
                  "); progress is kept in memory only until writes succeed again (free some "
                  "storage space)");
    writeFailing = true;
}

// ---- Public functions -----------------------------------------------------------------------

SaveStore::SaveStore(std::string path, Log& log) : impl_(std::make_unique<Impl>(log)) {
    impl_->path = std::move(path);
    impl_->open();
}

SaveStore::SaveStore(Log& log) : impl_(std::make_unique<Impl>(log)) {}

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
    impl_->write(key, it->second);
}

void SaveStore::deleteAll() {
    impl_->values.clear();
    if (!impl_->db) return;
    const int rc = sqlite3_step(impl_->clear);
    impl_->reportWrite(rc, sqlite3_errmsg(impl_->db));
    sqlite3_reset(impl_->clear);
}

bool SaveStore::hasKey(std::string_view key) const {
    return impl_->values.find(key) != impl_->values.end();
}

bool SaveStore::persistent() const {
    return impl_->db != nullptr;
}

const std::string& SaveStore::problem() const {
    return impl_->problem;
}

const std::string& SaveStore::path() const {
    return impl_->path;
}

std::string SaveStore::defaultPath() {
    // The XDG base directory rules: a relative XDG_DATA_HOME is invalid and ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::string(data) + "/skarvel/save.db";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/skarvel/save.db";
    return "skarvel/save.db";
}

}  // namespace sk
