// The persistent key-value store of both games' progress.
//
// Keys are case-sensitive strings; values are 32-bit signed integers or strings. A read of a
// missing key (or of a key holding the other type: getInt of a string, even "42", and getString
// of an int) returns the caller's default. Every write is visible to the next read at once and is
// in the file when the call returns: a process killed right after a write loses nothing (an
// operating-system crash or power loss may lose the last writes but leaves a consistent file).
// Reads come from memory, without allocating (getString copies the value it returns); writing
// the value already stored costs no disk write.
//
// A write the disk refuses (full) stays in memory, and the first such failure is logged. The
// keys it concerned (and an erase that failed) are remembered and written, in one transaction,
// with the next write that succeeds, or when the store closes; only then does the log say that
// writes "reach the file again".
//
// The file is an SQLite database with one table `kv(key TEXT PRIMARY KEY, value)`; the value
// column has no declared type, so an int stays an INTEGER and a string (even "42") stays TEXT.
// The journal is WAL. Checkpoints, and every fsync, run on a background thread of the store's
// own, with its own connection (synchronous NORMAL), never in a write: the writing connection
// runs with synchronous OFF, which in WAL mode only spares the write that starts the WAL again
// its fsync of the WAL header (the next checkpoint syncs it). Closing the store checkpoints
// everything into the database file.
//
// Opening: missing folders above the file are created. An empty file (a first start killed
// before SQLite wrote to it) is an empty store. A file that is not a valid store (truncated,
// garbage, another program's database) is moved aside to "<file>.corrupt-<timestamp>" (with its
// "-wal" and "-shm" files), an error line is logged, and a fresh store is started. A store that
// cannot be written (the file is read-only, or the disk is full) is read without writing
// anything, so the game shows the progress it holds, and kept in memory from there on. A path
// that cannot be used (a directory, a folder that cannot be written) or a file already opened by
// another store, in this process or another, leaves the store in memory only and empty: the game
// runs, nothing on disk is touched. Every case that keeps the store in memory logs one error
// line saying why and what to do, and problem() holds the reason. The store holds an exclusive
// lock on the file itself (whatever name reached it: a symbolic or hard link finds it locked)
// while it is open. Only the main thread calls the store.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

class Log;

// One stored key and its value (an int, or a text when isText).
struct StoredValue {
    std::string key;
    bool isText = false;
    int32_t number = 0;
    std::string text;
    bool operator==(const StoredValue&) const = default;
};

class SaveStore {
  public:
    // Opens (or creates) the store at `path`; problems are logged to `log` (see above).
    SaveStore(std::string path, Log& log);
    // An in-memory store (tests, and the fallback when the file cannot be used).
    explicit SaveStore(Log& log);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // The int at `key`; `defaultValue` when the key is missing or holds a string.
    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    // The string at `key`; `defaultValue` when the key is missing or holds an int.
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    // Stores an int at `key`, replacing a value of either type.
    void setInt(std::string_view key, int32_t value);
    // Stores a string at `key`, replacing a value of either type.
    void setString(std::string_view key, std::string_view value);
    // Removes every key of both games, from memory and from the file.
    void deleteAll();
    // True when `key` holds a value of either type.
    bool hasKey(std::string_view key) const;
    // Every key and its value, sorted by key (a recording's start, a digest of the state).
    std::vector<StoredValue> values() const;
    // A number that changes whenever the values in memory change (a write of a new value, a
    // deleteAll of a store that held keys), and only then: a reader that keeps values it read
    // together with this number knows they still hold while it stays the same. No two stores of
    // the process share a number, so a store made anew never matches an older store's.
    uint64_t version() const { return version_; }

    // True when writes reach a file (false: memory only, see above).
    bool persistent() const;
    // Why the store is memory only (a sentence naming the path); empty when it is persistent or
    // was made in memory on purpose.
    const std::string& problem() const;
    // The path this store was opened on, even when it fell back to memory (empty for the
    // in-memory constructor).
    const std::string& path() const;

    // The default store file: $XDG_DATA_HOME/skarvel/save.db when that variable holds an
    // absolute path, else $HOME/.local/share/skarvel/save.db.
    static std::string defaultPath();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t version_;  // here, not in Impl: a reader compares it at every physics step
};

}  // namespace sk
