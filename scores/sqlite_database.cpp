// The SQLite backend: one file in WAL mode, a writer connection and a few reader connections.

// ---- Includes -------------------------------------------------------------------------------
#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "scores/database.h"
#include "scores/identity.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// The schema, one step per version. A step runs once, in a transaction with the row that
// records it; a database is never changed by editing a step, only by adding one.
const char* const kMigrations[] = {
    // 1: accounts, runs, the boards' best rows.
    R"sql(
    CREATE TABLE accounts (
        id INTEGER PRIMARY KEY,
        token_hash TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        name_key TEXT NOT NULL,
        created_at INTEGER NOT NULL);
    CREATE INDEX accounts_by_name ON accounts(name_key);
    CREATE TABLE runs (
        id INTEGER PRIMARY KEY,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        recording_hash TEXT NOT NULL UNIQUE,
        run_key TEXT NOT NULL UNIQUE,
        tiles INTEGER NOT NULL,
        digest TEXT NOT NULL,
        simulation_version TEXT NOT NULL,
        submitted_at INTEGER NOT NULL,
        week INTEGER NOT NULL,
        recording BLOB NOT NULL);
    CREATE TABLE bests (
        week INTEGER NOT NULL,
        account_id INTEGER NOT NULL REFERENCES accounts(id),
        tiles INTEGER NOT NULL,
        achieved_at INTEGER NOT NULL,
        run_id INTEGER NOT NULL REFERENCES runs(id),
        PRIMARY KEY (week, account_id));
    CREATE INDEX bests_by_order ON bests(week, tiles DESC, achieved_at, account_id);
    )sql",
    // 2: an account's runs, for audits and for removing an account's data.
    R"sql(
    CREATE INDEX runs_by_account ON runs(account_id, submitted_at);
    )sql",
    // 3: the board's order as one ascending key, so that a rank and the rows around a player are
    // a range of the index from the player's row (a row-value comparison), not an offset.
    R"sql(
    ALTER TABLE bests ADD COLUMN rank_key INTEGER NOT NULL DEFAULT 0;
    UPDATE bests SET rank_key = -tiles;
    CREATE INDEX bests_by_rank ON bests(week, rank_key, achieved_at, account_id);
    DROP INDEX bests_by_order;
    )sql",
};
// Step v sits at index v - 1, so the array's length is the newest version, and appending a step
// raises it with no other edit.
constexpr int kSchemaVersion = int(sizeof kMigrations / sizeof kMigrations[0]);

// A prepared statement, finalised when it goes.
class Statement {
  public:
    // When preparing fails SQLite leaves stmt_ null, so nothing needs finalising although a
    // throwing constructor never reaches the destructor. The connection must outlive the
    // statement.
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter numbers start at 1, while the column numbers of integer() and text() start at 0.
    // Returning the statement lets calls be chained up to step().
    Statement& bind(int i, int64_t v) {
        sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers rely on it: a
        // temporary such as nameKey(name) is gone before step() runs.
        sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bindBlob(int i, const std::string& v) {
        sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Steps once: true while a row is there.
    bool step() {
        // A lock still held by another connection once the busy timeout has run out arrives here
        // as an error code too, and so becomes a DatabaseError.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        lastError_ = rc;
        throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    int64_t integer(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col) {
        // The text is fetched before its length, so that the byte count is for the UTF-8 form. The
        // bytes are copied because SQLite's pointer dies with the next step, and NULL reads as an
        // empty string.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return p ? std::string(p, size_t(sqlite3_column_bytes(stmt_, col))) : std::string();
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int lastError_ = 0;
};

// ---- Internal helpers -----------------------------------------------------------------------

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite's allocator, so it is copied into the string before it is
        // freed, and freed before the throw.
        std::string line = std::string("SQLite: ") + (message ? message : "error");
        sqlite3_free(message);
        throw DatabaseError(line);
    }
}

// NOMUTEX turns off SQLite's own locking of the connection, so one thread at a time may use it.
// writeMutex_ ensures this for the writer, and borrowing through Reader for the others.
sqlite3* openConnection(const std::string& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // The error text lives in the handle, so the line is built before the close. A failed open
        // usually still yields a handle that must be closed; it is null only when memory ran out,
        // and closing null does nothing.
        std::string line = "cannot open the scores database " + path + ": " +
                           (db ? sqlite3_errmsg(db) : "out of memory") +
                           " (check the `database` setting and the folder's permissions)";
        sqlite3_close(db);
        throw DatabaseError(line);
    }
    sqlite3_busy_timeout(db, 10000);
    // WAL lets readers go on while a run is written; FULL syncs the log at every commit, so a
    // run answered 200 survives the process's death and the machine's.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    return db;
}

// Brings the schema up to kSchemaVersion in a single transaction. SQLite's schema changes are
// transactional, so a failure in step 3 also undoes a step 2 applied in the same call.
void migrate(sqlite3* db) {
    exec(db,
         "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
         "applied_at INTEGER NOT NULL)");
    // IMMEDIATE takes the write lock before the version is read. Of two processes starting
    // together, the second waits, then reads the version the first has committed and does not
    // repeat its steps.
    exec(db, "BEGIN IMMEDIATE");
    try {
        int64_t have = 0;
        {
            // MAX over an empty table is NULL, which COALESCE turns into 0, so a new database runs
            // the steps from 1.
            Statement s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            if (s.step()) have = s.integer(0);
        }
        if (have > kSchemaVersion)
            throw DatabaseError("the scores database has schema " + std::to_string(have) +
                                ", newer than this service's " + std::to_string(kSchemaVersion) +
                                " (run the newer service)");
        // With have = 1 this runs kMigrations[1] and kMigrations[2] and records versions 2 and 3.
        // With have = 3 the loop is skipped and an empty transaction is committed.
        for (int v = int(have) + 1; v <= kSchemaVersion; ++v) {
            exec(db, kMigrations[v - 1]);
            Statement s(db,
                        "INSERT INTO schema_migrations (version, applied_at) VALUES (?, "
                        "strftime('%s','now'))");
            s.bind(1, int64_t(v)).step();
        }
        exec(db, "COMMIT");
    } catch (...) {
        // Calls sqlite3_exec directly because the exec() helper could throw here and replace the
        // error being reported.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// The query must select, in this order, account id, name, the number of accounts with the same
// name key, tiles and time achieved. The rank is not a column; the caller works it out.
BoardRow readRow(Statement& s, int64_t rank) {
    BoardRow r;
    r.rank = rank;
    r.accountId = s.integer(0);
    r.name = s.text(1);
    // The count includes the row's own account, so 1 means that nobody else has the name.
    r.nameShared = s.integer(2) > 1;
    r.tiles = s.integer(3);
    r.achievedAt = s.integer(4);
    return r;
}

// Writes go through one connection under writeMutex_; reads borrow a connection from a pool that
// grows with the number of simultaneous calls. No method holds both mutexes at once.
class SqliteDatabase final : public Database {
  public:
    explicit SqliteDatabase(const std::string& path) : path_(path) {
        writer_ = openConnection(path);
        try {
            migrate(writer_);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the writer is
            // closed here.
            sqlite3_close(writer_);
            throw;
        }
    }
    ~SqliteDatabase() override {
        // Only idle connections are in the pool, so no call may still be running when the object
        // is destroyed.
        for (sqlite3* r : readers_) sqlite3_close(r);
        sqlite3_close(writer_);
    }

    std::string describe() const override {
        return "sqlite " + path_ + " (schema " + std::to_string(kSchemaVersion) + ")";
    }

    Account createAccount(const std::string& tokenHash, const std::string& name,
                          int64_t now) override {
        // Declared before the statement, so the statement is finalised first and the writer is
        // idle when the next thread gets the lock. The other writing methods keep the same order.
        std::lock_guard lock(writeMutex_);
        Statement s(writer_,
                    "INSERT INTO accounts (token_hash, name, name_key, created_at) VALUES (?, ?, "
                    "?, ?) RETURNING id");
        s.bind(1, tokenHash).bind(2, name).bind(3, nameKey(name)).bind(4, now);
        if (!s.step()) throw DatabaseError("SQLite: no id for a new account");
        return Account{s.integer(0), name, now};
    }

    std::optional<Account> accountByTokenHash(const std::string& tokenHash) override {
        // The Reader has to come before the Statement. Destruction runs in reverse, so the
        // statement is finalised before its connection returns to the pool, where another thread
        // may take it.
        Reader r(*this);
        Statement s(r.db, "SELECT id, name, created_at FROM accounts WHERE token_hash = ?");
        s.bind(1, tokenHash);
        if (!s.step()) return std::nullopt;
        return Account{s.integer(0), s.text(1), s.integer(2)};
    }

    void renameAccount(int64_t accountId, const std::string& name) override {
        std::lock_guard lock(writeMutex_);
        // The name and its key change together, since shared names are found by key alone. An id
        // that matches no account changes nothing and raises no error.
        Statement s(writer_, "UPDATE accounts SET name = ?, name_key = ? WHERE id = ?");
        s.bind(1, name).bind(2, nameKey(name)).bind(3, accountId).step();
    }

    bool nameShared(int64_t accountId, const std::string& name) override {
        Reader r(*this);
        // The account itself is left out, so its own name does not count as shared. One other
        // match settles the answer.
        Statement s(r.db, "SELECT 1 FROM accounts WHERE name_key = ? AND id <> ? LIMIT 1");
        s.bind(1, nameKey(name)).bind(2, accountId);
        return s.step();
    }

    std::optional<int64_t> runOwner(const std::string& recordingHash,
                                    const std::string& runKey) override {
        // The answer holds only for the moment of the read, so recordRun() repeats the check
        // inside its write transaction.
        Reader r(*this);
        return ownerOn(r.db, recordingHash, runKey);
    }

    RecordOutcome recordRun(const RunRecord& run, int64_t week) override {
        std::lock_guard lock(writeMutex_);
        // Taking the write lock before the ownership check keeps another process from inserting
        // the same run between the check and the insert. writeMutex_ covers only the threads using
        // this object.
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            if (auto owner = ownerOn(writer_, run.recordingHash, run.runKey)) {
                // Nothing has been written yet; this only ends the transaction so that the writer
                // can begin another.
                exec(writer_, "ROLLBACK");
                return *owner == run.accountId ? RecordOutcome::Duplicate
                                               : RecordOutcome::OtherAccounts;
            }
            // The inner scope finalises the insert before COMMIT. Having returned a row, the
            // statement is still active, and SQLite refuses to commit while a write statement is
            // in progress.
            int64_t runId = 0;
            {
                Statement s(writer_,
                            "INSERT INTO runs (account_id, recording_hash, run_key, tiles, "
                            "digest, simulation_version, submitted_at, week, recording) VALUES "
                            "(?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
                s.bind(1, run.accountId)
                    .bind(2, run.recordingHash)
                    .bind(3, run.runKey)
                    .bind(4, run.tiles)
                    .bind(5, run.digest)
                    .bind(6, run.simulationVersion)
                    .bind(7, run.submittedAt)
                    .bind(8, week)
                    .bindBlob(9, run.recording);
                if (!s.step()) throw DatabaseError("SQLite: no id for a new run");
                runId = s.integer(0);
            }
            // Board 0 takes runs from every week, beside the run's own week. With a best of 120
            // tiles, a run of 100 or 120 leaves the row alone, so a tie keeps its earlier time; a
            // run of 150 replaces it, with rank_key -150.
            for (int64_t board : {int64_t(0), week}) {
                Statement s(writer_,
                            "INSERT INTO bests (week, account_id, tiles, achieved_at, run_id, "
                            "rank_key) VALUES (?1, ?2, ?3, ?4, ?5, -?3) ON CONFLICT (week, "
                            "account_id) DO UPDATE SET tiles = excluded.tiles, achieved_at = "
                            "excluded.achieved_at, run_id = excluded.run_id, rank_key = "
                            "excluded.rank_key WHERE excluded.tiles > bests.tiles");
                s.bind(1, board)
                    .bind(2, run.accountId)
                    .bind(3, run.tiles)
                    .bind(4, run.submittedAt)
                    .bind(5, runId)
                    .step();
            }
            // Recorded is returned only after the commit has succeeded; a failed commit throws and
            // goes to the rollback below.
            exec(writer_, "COMMIT");
            return RecordOutcome::Recorded;
        } catch (...) {
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }

    std::vector<BoardRow> top(int64_t week, int limit, int offset) override {
        Reader r(*this);
        Statement s(r.db,
                    "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE "
                    "o.name_key = a.name_key), b.tiles, b.achieved_at FROM bests b JOIN "
                    "accounts a ON a.id = b.account_id WHERE b.week = ? ORDER BY b.rank_key, "
                    "b.achieved_at, b.account_id LIMIT ? OFFSET ?");
        s.bind(1, week).bind(2, int64_t(limit)).bind(3, int64_t(offset));
        // Ranks follow from the position: with offset 20 the first row gets 20 + 0 + 1 = 21.
        // Ending the order with account_id leaves no ties, so pages do not depend on how SQLite
        // happens to order equal rows.
        std::vector<BoardRow> rows;
        while (s.step()) rows.push_back(readRow(s, offset + int64_t(rows.size()) + 1));
        return rows;
    }

    std::optional<BoardRow> rowOf(int64_t week, int64_t accountId) override {
        Reader r(*this);
        Statement s(r.db,
                    "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE "
                    "o.name_key = a.name_key), b.tiles, b.achieved_at FROM bests b JOIN "
                    "accounts a ON a.id = b.account_id WHERE b.week = ? AND b.account_id = ?");
        s.bind(1, week).bind(2, accountId);
        if (!s.step()) return std::nullopt;
        // Rank 0 is a placeholder until the rows above have been counted.
        BoardRow row = readRow(s, 0);
        // Rows before it in the board's order: more tiles, or as many reached earlier.
        Statement above(r.db,
                        "SELECT COUNT(*) FROM bests WHERE week = ?1 AND (rank_key, achieved_at, "
                        "account_id) < (?2, ?3, ?4)");
        // -tiles equals the stored rank_key. For a player at (-120, 500, 7), the rows (-150, 900,
        // 3) and (-120, 400, 9) compare lower and (-120, 500, 8) does not, giving rank 3. The
        // first statement is still on its row, which keeps its read transaction open, so both
        // queries see the same snapshot.
        above.bind(1, week).bind(2, -row.tiles).bind(3, row.achievedAt).bind(4, accountId);
        above.step();
        row.rank = above.integer(0) + 1;
        return row;
    }

    std::vector<BoardRow> around(int64_t week, int64_t accountId, int above, int below) override {
        // rowOf() has returned its connection by the time this method borrows one. An account with
        // no row on this board gives an empty list.
        const auto mine = rowOf(week, accountId);
        if (!mine) return {};
        Reader r(*this);
        std::vector<BoardRow> rows;
        {
            Statement s(r.db,
                        "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE "
                        "o.name_key = a.name_key), b.tiles, b.achieved_at FROM bests b JOIN "
                        "accounts a ON a.id = b.account_id WHERE b.week = ?1 AND (b.rank_key, "
                        "b.achieved_at, b.account_id) < (?2, ?3, ?4) ORDER BY b.rank_key DESC, "
                        "b.achieved_at DESC, b.account_id DESC LIMIT ?5");
            // The descending order makes LIMIT keep the nearest rows above. For rank 10 and above
            // = 3 they arrive as 9, 8, 7 and are reversed to 7, 8, 9; near the top there are
            // simply fewer.
            s.bind(1, week).bind(2, -mine->tiles).bind(3, mine->achievedAt).bind(4, accountId);
            s.bind(5, int64_t(above));
            while (s.step()) rows.push_back(readRow(s, mine->rank - int64_t(rows.size()) - 1));
            std::reverse(rows.begin(), rows.end());
        }
        rows.push_back(*mine);
        Statement s(r.db,
                    "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE "
                    "o.name_key = a.name_key), b.tiles, b.achieved_at FROM bests b JOIN "
                    "accounts a ON a.id = b.account_id WHERE b.week = ?1 AND (b.rank_key, "
                    "b.achieved_at, b.account_id) > (?2, ?3, ?4) ORDER BY b.rank_key, "
                    "b.achieved_at, b.account_id LIMIT ?5");
        s.bind(1, week).bind(2, -mine->tiles).bind(3, mine->achievedAt).bind(4, accountId);
        s.bind(5, int64_t(below));
        // The rows below arrive in board order already, so ranks count up from the player's own.
        for (int64_t next = mine->rank + 1; s.step(); ++next) rows.push_back(readRow(s, next));
        return rows;
    }

    int64_t boardSize(int64_t week) override {
        Reader r(*this);
        Statement s(r.db, "SELECT COUNT(*) FROM bests WHERE week = ?");
        s.bind(1, week);
        // COUNT(*) yields a row even for an empty board, so the result needs no check and is 0
        // there.
        s.step();
        return s.integer(0);
    }

  private:
    // A reader connection borrowed for one call (WAL: readers never wait for the writer).
    struct Reader {
        explicit Reader(SqliteDatabase& d) : owner(d) {
            {
                // The lock covers only the pool. Opening a connection can be slow, so it happens
                // after the lock is released and does not hold up other readers.
                std::lock_guard lock(d.readersMutex_);
                if (!d.readers_.empty()) {
                    db = d.readers_.back();
                    d.readers_.pop_back();
                }
            }
            // If this throws, the destructor does not run, so a null connection never enters the
            // pool.
            if (!db) db = openConnection(d.path_);
        }
        // Runs on exceptions too, so a failed query still gives its connection back. Connections
        // stay open until the database object is destroyed.
        ~Reader() {
            std::lock_guard lock(owner.readersMutex_);
            owner.readers_.push_back(db);
        }
        SqliteDatabase& owner;
        sqlite3* db = nullptr;
    };

    // Takes the connection as an argument so that recordRun() can look through the writer, inside
    // its own transaction, and runOwner() through a reader. A match on either value is enough.
    static std::optional<int64_t> ownerOn(sqlite3* db, const std::string& recordingHash,
                                          const std::string& runKey) {
        Statement s(db, "SELECT account_id FROM runs WHERE recording_hash = ? OR run_key = ?");
        s.bind(1, recordingHash).bind(2, runKey);
        if (!s.step()) return std::nullopt;
        return s.integer(0);
    }

    std::string path_;
    // Once construction is done, use it only with writeMutex_ held, until the destructor closes
    // it.
    sqlite3* writer_ = nullptr;
    std::mutex writeMutex_;
    std::mutex readersMutex_;
    // Idle connections only, guarded by readersMutex_; a borrowed one is absent until its Reader
    // ends.
    std::vector<sqlite3*> readers_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<Database> openSqliteDatabase(const std::string& path) {
    return std::make_unique<SqliteDatabase>(path);
}

std::unique_ptr<Database> openDatabase(const std::string& setting) {
    // 7 is the length of "sqlite:", so "sqlite:data/scores.db" opens data/scores.db. The
    // PostgreSQL setting is passed on whole, prefix included.
    if (setting.starts_with("sqlite:")) return openSqliteDatabase(setting.substr(7));
    if (setting.starts_with("postgresql://") || setting.starts_with("postgres://"))
        return openPostgresDatabase(setting);
    throw DatabaseError("unknown database `" + setting +
                        "` (set `database` to sqlite:PATH or postgresql://...)");
}

}  // namespace sk::scores
