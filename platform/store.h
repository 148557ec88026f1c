// The persistent key-value store of both games' progress.
//
// Keys are case-sensitive strings; values are 32-bit signed integers or strings. A read of a
// missing key (or of a key holding the other type) returns the caller's default. Every write is
// visible to the next read at once and is in the file when the call returns: a process killed
// right after a write loses nothing. Reads come from memory.
//
// The file is an SQLite database with one table `kv(key TEXT PRIMARY KEY, value)`; the value
// column has no declared type, so an int stays an INTEGER and a string (even "42") stays TEXT.
// The journal is WAL with synchronous NORMAL; checkpoints run on a background thread, never in a
// write.
//
// Opening: a file that is not a valid store (empty, truncated, garbage) is moved aside to
// "<file>.corrupt-<timestamp>", an error line is logged, and a fresh store is started. A path that
// cannot be used (a directory, a folder that cannot be written) or a file already opened by
// another process leaves the store in memory only: the game runs, nothing on disk is touched, and
// an error line says why. Only the main thread calls the store.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sk {

class Log;

class SaveStore {
public:
    // Opens (or creates) the store at `path`; problems are logged to `log` (see above).
    SaveStore(std::string path, Log& log);
    // An in-memory store (tests, and the fallback when the file cannot be used).
    explicit SaveStore(Log& log);
    ~SaveStore();
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    int32_t getInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    void setInt(std::string_view key, int32_t value);
    void setString(std::string_view key, std::string_view value);
    // Removes every key of both games.
    void deleteAll();
    bool hasKey(std::string_view key) const;

    // True when writes reach a file (false: memory only, see above).
    bool persistent() const;
    // Why the store is memory only, or empty.
    const std::string& problem() const;
    const std::string& path() const;

    // The default store file: $XDG_DATA_HOME/skarvel/save.db (~/.local/share/skarvel/save.db).
    static std::string defaultPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
