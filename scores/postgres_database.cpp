// The PostgreSQL backend: a pool of libpq connections; several service instances may share the
// database (the unique keys decide between two instances recording the same run).

// ---- Includes -------------------------------------------------------------------------------
#include <libpq-fe.h>

#include <mutex>
#include <vector>

#include "scores/database.h"
#include "scores/identity.h"

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

namespace {

// The schema, one step per version, as the SQLite backend's.
const char* const kMigrations[] = {
    // 1: accounts, runs, the boards' best rows.
    R"sql(
    CREATE TABLE accounts (
        id BIGSERIAL PRIMARY KEY,
        token_hash TEXT NOT NULL UNIQUE,
        name TEXT NOT NULL,
        name_key TEXT NOT NULL,
        created_at BIGINT NOT NULL);
    CREATE INDEX accounts_by_name ON accounts(name_key);
    CREATE TABLE runs (
        id BIGSERIAL PRIMARY KEY,
        account_id BIGINT NOT NULL REFERENCES accounts(id),
        recording_hash TEXT NOT NULL UNIQUE,
        run_key TEXT NOT NULL UNIQUE,
        tiles BIGINT NOT NULL,
        digest TEXT NOT NULL,
        simulation_version TEXT NOT NULL,
        submitted_at BIGINT NOT NULL,
        week BIGINT NOT NULL,
        recording BYTEA NOT NULL);
    CREATE TABLE bests (
        week BIGINT NOT NULL,
        account_id BIGINT NOT NULL REFERENCES accounts(id),
        tiles BIGINT NOT NULL,
        achieved_at BIGINT NOT NULL,
        run_id BIGINT NOT NULL REFERENCES runs(id),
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
    ALTER TABLE bests ADD COLUMN rank_key BIGINT NOT NULL DEFAULT 0;
    UPDATE bests SET rank_key = -tiles;
    CREATE INDEX bests_by_rank ON bests(week, rank_key, achieved_at, account_id);
    DROP INDEX bests_by_order;
    )sql",
};
// Follows from the array's length, so appending a step raises the version. Databases record the
// steps they have run by number: inserting, reordering or editing an earlier one would not reach
// them.
constexpr int kSchemaVersion = int(sizeof kMigrations / sizeof kMigrations[0]);

// A query's result, cleared when it goes.
class Result {
  public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    // Copying is barred because two owners would clear the same PGresult twice.
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const {
        return std::string(PQgetvalue(r_, row, col), size_t(PQgetlength(r_, row, col)));
    }
    // std::stoll throws on empty text, which is what libpq gives for NULL. The queries here read
    // NOT NULL columns, counts or a COALESCE.
    int64_t integer(int row, int col) const { return std::stoll(text(row, col)); }
    bool isNull(int row, int col) const { return PQgetisnull(r_, row, col); }

  private:
    PGresult* r_;
};

// A parameter of a query: text, or bytes sent in binary.
struct Param {
    // The constructors are implicit so that a call can list strings and integers together in one
    // braced list.
    Param(const std::string& s) : value(s) {}
    Param(int64_t n) : value(std::to_string(n)) {}
    // Sent in binary with its length, a recording may hold zero bytes and needs no escaping; a
    // text parameter would end at its first zero byte.
    static Param bytes(const std::string& b) {
        Param p(b);
        p.binary = true;
        return p;
    }
    std::string value;
    bool binary = false;
};

// ---- Internal helpers -----------------------------------------------------------------------

Result run(PGconn* c, const char* sql, const std::vector<Param>& params = {}) {
    // These pointers borrow from `params`, which outlives the call. For text parameters libpq
    // ignores the length and relies on the terminating zero that std::string keeps after its data.
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const Param& p : params) {
        values.push_back(p.value.data());
        lengths.push_back(int(p.value.size()));
        formats.push_back(p.binary ? 1 : 0);
    }
    // A statement without parameters goes by the simple protocol, which takes several at once
    // (a migration step); anything with values binds them.
    PGresult* r = params.empty() ? PQexec(c, sql)
                                 : PQexecParams(c, sql, int(params.size()), nullptr, values.data(),
                                                lengths.data(), formats.data(), 0);
    const auto status = PQresultStatus(r);
    // Success has two forms: a command without rows, and a query with rows, even if there are
    // none. Anything else becomes a DatabaseError, so callers never see a failed Result.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The message belongs to the PGresult, so it is copied before PQclear frees it.
        std::string line = std::string("PostgreSQL: ") + PQresultErrorMessage(r);
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
        PQclear(r);
        throw DatabaseError(line);
    }
    return Result(r);
}

PGconn* connect(const std::string& conninfo) {
    // libpq normally returns a connection object even when connecting fails; it carries the error
    // text and still needs PQfinish.
    PGconn* c = PQconnectdb(conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string line = std::string("cannot reach the scores database: ") + PQerrorMessage(c);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        PQfinish(c);
        throw DatabaseError(line + " (check the `database` setting)");
    }
    // Notices (an index that exists already) are not the log's business.
    PQsetNoticeProcessor(
        c, [](void*, const char*) {}, nullptr);
    return c;
}

// Runs all pending steps in one transaction, so a failure in any of them leaves the schema and its
// recorded version as they were.
void migrate(PGconn* c) {
    run(c, "BEGIN");
    try {
        // One instance migrates; the others wait here and then find the schema current.
        run(c, "SELECT pg_advisory_xact_lock(727001)");
        run(c,
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
            "applied_at BIGINT NOT NULL)");
        // MAX over an empty table is NULL, which COALESCE turns into 0. The version must be read
        // after the lock is taken, or a waiting instance could act on a stale number and repeat a
        // step.
        const Result have = run(c, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        const int64_t version = have.integer(0, 0);
        if (version > kSchemaVersion)
            throw DatabaseError("the scores database has schema " + std::to_string(version) +
                                ", newer than this service's " + std::to_string(kSchemaVersion) +
                                " (run the newer service)");
        // Version `v` sits at index `v - 1`: a new database runs steps 1 to 3, one at version 2
        // runs only step 3, and a current one skips the loop.
        for (int v = int(version) + 1; v <= kSchemaVersion; ++v) {
            run(c, kMigrations[v - 1]);
            run(c,
                "INSERT INTO schema_migrations (version, applied_at) VALUES ($1, "
                "extract(epoch from now())::bigint)",
                {int64_t(v)});
        }
        // The commit also releases the advisory lock, which lasts as long as the transaction.
        run(c, "COMMIT");
    } catch (...) {
        // Uses PQexec directly because run() would throw if the rollback failed too, and the first
        // error would be lost.
        PQclear(PQexec(c, "ROLLBACK"));
        throw;
    }
}

// The column order is a contract with readRow(), which reads by position; the query in top()
// repeats the same order.
const char* const kRowColumns =
    "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE o.name_key = "
    "a.name_key), b.tiles, b.achieved_at FROM bests b JOIN accounts a ON a.id = b.account_id ";

// The rank is not a column: each caller works it out from the row's position or a count and passes
// it in.
BoardRow readRow(const Result& r, int row, int64_t rank) {
    BoardRow b;
    b.rank = rank;
    b.accountId = r.integer(row, 0);
    b.name = r.text(row, 1);
    // The count includes the account itself, so 1 means that the name is unique.
    b.nameShared = r.integer(row, 2) > 1;
    b.tiles = r.integer(row, 3);
    b.achievedAt = r.integer(row, 4);
    return b;
}

// Each call borrows a connection of its own through Conn, so queries of different threads run side
// by side and the mutex guards only the idle list. The pool has no upper limit: it grows with the
// number of calls in progress at once, and healthy connections are kept for reuse.
class PostgresDatabase final : public Database {
  public:
    explicit PostgresDatabase(const std::string& conninfo) : conninfo_(conninfo) {
        PGconn* c = connect(conninfo);
        // When a constructor throws, the destructor does not run, so the connection has to be
        // closed here.
        try {
            migrate(c);
        } catch (...) {
            PQfinish(c);
            throw;
        }
        idle_.push_back(c);
    }
    // Closes idle connections only. No call may still be in progress, since its Conn would return
    // a connection to a destroyed list.
    ~PostgresDatabase() override {
        for (PGconn* c : idle_) PQfinish(c);
    }

    std::string describe() const override {
        return "postgresql (schema " + std::to_string(kSchemaVersion) + ")";
    }

    Account createAccount(const std::string& tokenHash, const std::string& name,
                          int64_t now) override {
        Conn c(*this);
        // RETURNING hands back the new id without a second query. A token hash that already exists
        // breaks the UNIQUE rule and surfaces as a DatabaseError.
        const Result r = run(c.c,
                             "INSERT INTO accounts (token_hash, name, name_key, created_at) "
                             "VALUES ($1, $2, $3, $4) RETURNING id",
                             {tokenHash, name, nameKey(name), now});
        return Account{r.integer(0, 0), name, now};
    }

    std::optional<Account> accountByTokenHash(const std::string& tokenHash) override {
        Conn c(*this);
        const Result r = run(c.c, "SELECT id, name, created_at FROM accounts WHERE token_hash = $1",
                             {tokenHash});
        if (r.rows() == 0) return std::nullopt;
        return Account{r.integer(0, 0), r.text(0, 1), r.integer(0, 2)};
    }

    void renameAccount(int64_t accountId, const std::string& name) override {
        Conn c(*this);
        // The name and its key change in one statement, as name comparisons use only the key. An
        // unknown id updates no row and raises no error.
        run(c.c, "UPDATE accounts SET name = $1, name_key = $2 WHERE id = $3",
            {name, nameKey(name), accountId});
    }

    bool nameShared(int64_t accountId, const std::string& name) override {
        Conn c(*this);
        return run(c.c, "SELECT 1 FROM accounts WHERE name_key = $1 AND id <> $2 LIMIT 1",
                   {nameKey(name), accountId})
                   .rows() > 0;
    }

    std::optional<int64_t> runOwner(const std::string& recordingHash,
                                    const std::string& runKey) override {
        Conn c(*this);
        return ownerOn(c.c, recordingHash, runKey);
    }

    // The run and both board rows share one transaction, so a board never points at a run that was
    // not stored. The parameter is called `run_` because `run` would hide the query helper.
    RecordOutcome recordRun(const RunRecord& run_, int64_t week) override {
        Conn c(*this);
        run(c.c, "BEGIN");
        try {
            // ON CONFLICT settles a race between two instances recording the same run.
            const Result ins =
                run(c.c,
                    "INSERT INTO runs (account_id, recording_hash, run_key, "
                    "tiles, digest, simulation_version, submitted_at, week, "
                    "recording) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON "
                    "CONFLICT DO NOTHING RETURNING id",
                    {run_.accountId, run_.recordingHash, run_.runKey, run_.tiles, run_.digest,
                     run_.simulationVersion, run_.submittedAt, week, Param::bytes(run_.recording)});
            // ON CONFLICT names no column, so a clash on either the recording hash or the run key
            // yields no row. A re-encoded recording has a new hash but the same key, and ends here
            // too.
            if (ins.rows() == 0) {
                run(c.c, "ROLLBACK");
                // Asks on the connection already held; runOwner() would borrow a second one.
                const auto owner = ownerOn(c.c, run_.recordingHash, run_.runKey);
                // If the lookup finds no owner, the answer is OtherAccounts.
                return owner && *owner == run_.accountId ? RecordOutcome::Duplicate
                                                         : RecordOutcome::OtherAccounts;
            }
            const int64_t runId = ins.integer(0, 0);
            // Board 0 is all time. A row is replaced only by strictly more tiles, so a tie keeps
            // the earlier time and with it the better place: against a best of 500, another 500
            // changes nothing, while 501 stores rank_key -501.
            for (int64_t board : {int64_t(0), week})
                run(c.c,
                    "INSERT INTO bests (week, account_id, tiles, achieved_at, run_id, rank_key) "
                    "VALUES ($1, $2, $3, $4, $5, -$3::bigint) ON CONFLICT (week, account_id) DO "
                    "UPDATE SET tiles = excluded.tiles, achieved_at = excluded.achieved_at, "
                    "run_id = excluded.run_id, rank_key = excluded.rank_key WHERE excluded.tiles "
                    "> bests.tiles",
                    {board, run_.accountId, run_.tiles, run_.submittedAt, runId});
            // COMMIT returns once the write-ahead log is flushed (synchronous_commit on).
            run(c.c, "COMMIT");
            return RecordOutcome::Recorded;
        } catch (...) {
            // Ending the transaction here also leaves a working connection idle, so Conn can put
            // it back in the pool instead of closing it.
            PQclear(PQexec(c.c, "ROLLBACK"));
            throw;
        }
    }

    std::vector<BoardRow> top(int64_t week, int limit, int offset) override {
        Conn c(*this);
        // The page is cut from the board's index first, then joined: the planner would otherwise
        // sort a million joined rows to keep a hundred.
        const Result r = run(c.c,
                             "SELECT b.account_id, a.name, (SELECT COUNT(*) FROM accounts o WHERE "
                             "o.name_key = a.name_key), b.tiles, b.achieved_at FROM (SELECT * "
                             "FROM bests WHERE week = $1 ORDER BY rank_key, achieved_at, "
                             "account_id LIMIT $2 OFFSET $3) b JOIN accounts a ON a.id = "
                             "b.account_id ORDER BY b.rank_key, b.achieved_at, b.account_id",
                             {week, int64_t(limit), int64_t(offset)});
        std::vector<BoardRow> rows;
        // Ranks follow from the position: with offset 100 the first row is 101. The account id
        // settles the last ties, so no two rows share a rank.
        for (int i = 0; i < r.rows(); ++i) rows.push_back(readRow(r, i, offset + i + 1));
        return rows;
    }

    std::optional<BoardRow> rowOf(int64_t week, int64_t accountId) override {
        Conn c(*this);
        const Result r =
            run(c.c, (std::string(kRowColumns) + "WHERE b.week = $1 AND b.account_id = $2").c_str(),
                {week, accountId});
        if (r.rows() == 0) return std::nullopt;
        // The rank of 0 is a placeholder until the count below replaces it.
        BoardRow row = readRow(r, 0, 0);
        // Counts the rows ahead by comparing the three columns from left to right. `-row.tiles`
        // equals the stored rank_key: 900 tiles become -900, and a player with 950 has -950, which
        // sorts before it. With no rows ahead the rank is 1.
        const Result above =
            run(c.c,
                "SELECT COUNT(*) FROM bests WHERE week = $1 AND (rank_key, achieved_at, "
                "account_id) < ($2, $3, $4)",
                {week, -row.tiles, row.achievedAt, accountId});
        row.rank = above.integer(0, 0) + 1;
        return row;
    }

    std::vector<BoardRow> around(int64_t week, int64_t accountId, int above, int below) override {
        // rowOf() borrows a connection and returns it before this method takes its own. With the
        // two lines swapped, each call would hold two at once.
        const auto mine = rowOf(week, accountId);
        if (!mine) return {};
        Conn c(*this);
        // The player's own position in board order, shared by both queries as $1 to $4; each then
        // adds its own row limit as $5.
        const std::vector<Param> at{week, -mine->tiles, mine->achievedAt, accountId};
        std::vector<Param> up = at, down = at;
        up.push_back(int64_t(above));
        down.push_back(int64_t(below));
        const Result before =
            run(c.c,
                (std::string(kRowColumns) +
                 "WHERE b.week = $1 AND (b.rank_key, b.achieved_at, b.account_id) < ($2, $3, $4) "
                 "ORDER BY b.rank_key DESC, b.achieved_at DESC, b.account_id DESC LIMIT $5")
                    .c_str(),
                up);
        std::vector<BoardRow> rows;
        // The query sorts backwards so that LIMIT keeps the nearest rows, and reading from the end
        // restores board order. For a player ranked 10 with three rows above, `i` runs 2, 1, 0 and
        // gives ranks 7, 8, 9.
        for (int i = before.rows() - 1; i >= 0; --i)
            rows.push_back(readRow(before, i, mine->rank - i - 1));
        rows.push_back(*mine);
        const Result after =
            run(c.c,
                (std::string(kRowColumns) +
                 "WHERE b.week = $1 AND (b.rank_key, b.achieved_at, b.account_id) > ($2, $3, $4) "
                 "ORDER BY b.rank_key, b.achieved_at, b.account_id LIMIT $5")
                    .c_str(),
                down);
        // These rows already come in board order, so a player ranked 10 is followed by 11, 12 and
        // so on.
        for (int i = 0; i < after.rows(); ++i)
            rows.push_back(readRow(after, i, mine->rank + i + 1));
        return rows;
    }

    int64_t boardSize(int64_t week) override {
        Conn c(*this);
        return run(c.c, "SELECT COUNT(*) FROM bests WHERE week = $1", {week}).integer(0, 0);
    }

  private:
    // A connection borrowed for one call; a broken one is dropped, not returned.
    struct Conn {
        explicit Conn(PostgresDatabase& d) : owner(d) {
            {
                // The lock covers only the list. Connecting happens after it is released, so a
                // slow connection attempt does not hold up threads that could use an idle one.
                std::lock_guard lock(d.mutex_);
                if (!d.idle_.empty()) {
                    c = d.idle_.back();
                    d.idle_.pop_back();
                }
            }
            // If this throws, the Conn was never completed and its destructor does not run;
            // nothing has been borrowed, so nothing needs returning.
            if (!c) c = connect(d.conninfo_);
        }
        ~Conn() {
            // A connection still inside a transaction is closed as well. Back in the pool, it
            // would make the next caller's statements part of that transaction.
            if (PQstatus(c) != CONNECTION_OK || PQtransactionStatus(c) != PQTRANS_IDLE) {
                PQfinish(c);
                return;
            }
            std::lock_guard lock(owner.mutex_);
            owner.idle_.push_back(c);
        }
        PostgresDatabase& owner;
        PGconn* c = nullptr;
    };

    // Takes the connection as an argument so that both runOwner() and recordRun() can use it on
    // the one they hold. The hash and the key could match two different runs; LIMIT 1 then returns
    // either one's account.
    static std::optional<int64_t> ownerOn(PGconn* c, const std::string& recordingHash,
                                          const std::string& runKey) {
        const Result r =
            run(c, "SELECT account_id FROM runs WHERE recording_hash = $1 OR run_key = $2 LIMIT 1",
                {recordingHash, runKey});
        if (r.rows() == 0) return std::nullopt;
        return r.integer(0, 0);
    }

    // Kept because later calls open further connections with it whenever the idle list is empty.
    std::string conninfo_;
    std::mutex mutex_;
    // Guarded by `mutex_`. Connections in use are not listed here; they belong to their Conn until
    // it ends.
    std::vector<PGconn*> idle_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<Database> openPostgresDatabase(const std::string& conninfo) {
    return std::make_unique<PostgresDatabase>(conninfo);
}

}  // namespace sk::scores
