// Where the service keeps accounts, accepted runs and the boards' best scores.
//
// Two backends fill this interface: SQLite in WAL mode (one machine, nothing to install) and
// PostgreSQL (several instances of the service against one database). Both migrate their schema
// at open, in numbered steps recorded in a `schema_migrations` table, and both answer
// recordRun() only once the run and the boards' rows are committed to disk. Every value a
// request carries reaches SQL as a bound parameter, never as text of a statement.
//
// Methods may be called from many threads at once; a backend serialises what it must.
// Failures of the database itself throw DatabaseError (the server answers 503).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sk::scores {

// ---- Types ----------------------------------------------------------------------------------

struct DatabaseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Account {
    int64_t id = 0;
    std::string name;
    int64_t createdAt = 0;  // Unix seconds
};

// A verified run, as the service keeps it.
struct RunRecord {
    int64_t accountId = 0;
    std::string recordingHash;  // SHA-256 of the recording's bytes
    std::string runKey;         // what identifies the run whatever its encoding: version, seed,
                                // final digest
    int64_t tiles = 0;
    std::string digest;
    std::string simulationVersion;
    int64_t submittedAt = 0;  // Unix seconds
    std::string recording;    // the bytes, kept for audits and re-verification
};

// How recordRun() went.
enum class RecordOutcome {
    Recorded,       // stored (and the boards updated where it is a new best)
    Duplicate,      // this account already submitted the run
    OtherAccounts,  // another account submitted the run first
};

// One board: all time (week 0) or the week starting at `week` (Unix seconds of its Monday).
struct BoardRow {
    int64_t rank = 0;  // 1 is the best
    int64_t accountId = 0;
    std::string name;
    bool nameShared = false;  // another account has the same name: show the tag
    int64_t tiles = 0;
    int64_t achievedAt = 0;
};

class Database {
  public:
    virtual ~Database() = default;
    // Which backend and its schema version ("sqlite 2").
    virtual std::string describe() const = 0;

    virtual Account createAccount(const std::string& tokenHash, const std::string& name,
                                  int64_t now) = 0;
    virtual std::optional<Account> accountByTokenHash(const std::string& tokenHash) = 0;
    virtual void renameAccount(int64_t accountId, const std::string& name) = 0;
    // Whether another account than `accountId` is named `name` (case aside).
    virtual bool nameShared(int64_t accountId, const std::string& name) = 0;

    // The account that submitted a run of this hash or key, if any.
    virtual std::optional<int64_t> runOwner(const std::string& recordingHash,
                                            const std::string& runKey) = 0;
    // Stores a verified run and raises the account's best of all time and of the run's week.
    virtual RecordOutcome recordRun(const RunRecord& run, int64_t week) = 0;

    // The best `limit` rows from `offset` (0-based) of a board.
    virtual std::vector<BoardRow> top(int64_t week, int limit, int offset = 0) = 0;
    // The account's row of a board, if it has one.
    virtual std::optional<BoardRow> rowOf(int64_t week, int64_t accountId) = 0;
    // The account's row with up to `above` rows before it and `below` after, in board order
    // (empty when the account is not on the board).
    virtual std::vector<BoardRow> around(int64_t week, int64_t accountId, int above, int below) = 0;
    // Players on the board.
    virtual int64_t boardSize(int64_t week) = 0;
};

// Opens (creating and migrating) the database the setting names: "sqlite:PATH" or a
// PostgreSQL connection string. Throws DatabaseError with a line naming the fix.
std::unique_ptr<Database> openDatabase(const std::string& setting);
std::unique_ptr<Database> openSqliteDatabase(const std::string& path);
std::unique_ptr<Database> openPostgresDatabase(const std::string& conninfo);

}  // namespace sk::scores
