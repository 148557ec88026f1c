// Application services and the engine's log.
//
// The log keeps every entry for tests to read, writes each to stderr, and optionally to a file,
// one line each: "info: TEXT" or "error: TEXT". The local clock is a tick count: 100-nanosecond
// intervals since midnight at the start of 1 January of year 1, local time. A fixed clock can be
// set for deterministic runs and tests.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sk {

// ---- Log ------------------------------------------------------------------------------------

enum class LogLevel { Info, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    ~Log();
    void info(std::string_view text);
    void error(std::string_view text);
    // Every entry so far, oldest first (bounded: the oldest are dropped past `capacity`).
    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some entry has exactly this text (at this level, if given).
    bool contains(std::string_view text, std::optional<LogLevel> level = std::nullopt) const;
    size_t count(std::string_view text) const;
    void clear() { entries_.clear(); }
    // Also writes every entry to this file (appending). False when it cannot be opened or is not
    // a regular file (a pipe would block the game until someone reads it, a device may swallow
    // every line): then `why`, when given, completes "<path> ..." ("is not a regular file (...)").
    // A write the file refuses later (a full disk) is reported once, on stderr and as an entry.
    bool openFile(const std::string& path, std::string* why = nullptr);
    // Whether entries also go to stderr (on by default).
    void setEcho(bool on) { echo_ = on; }
    // While held, the stderr echo collects in memory and goes out in one write at flushEcho()
    // (or once it passes 64 KB, or when the log is destroyed): a run many times faster than real
    // time would otherwise make a system call, and wake the reader of a pipe, for every line.
    // The entries and the log file are written at once, held or not. Releasing flushes.
    void holdEcho(bool on);
    void flushEcho();
    // How many entries are kept in memory at most (100000 by default, for tests that read
    // them); past it the older half is dropped. 0 keeps none: the stderr echo and the file get
    // every line all the same.
    void setCapacity(size_t n);
    // Called with every entry as it is added, however many the log keeps (a test's check of
    // its error lines); an empty function stops it.
    void setWatcher(std::function<void(LogLevel, std::string_view)> fn) {
        watcher_ = std::move(fn);
    }

  private:
    void add(LogLevel level, std::string_view text);
    std::vector<LogEntry> entries_;
    std::FILE* file_ = nullptr;
    std::string filePath_;
    bool fileFailed_ = false;  // a write to the file failed (reported once)
    bool echo_ = true;
    bool held_ = false;
    std::string heldEcho_;
    size_t capacity_ = 100000;
    std::function<void(LogLevel, std::string_view)> watcher_;
};

// ---- Application ----------------------------------------------------------------------------

class Application {
  public:
    std::string productName = "Skarvel";
    std::string packageIdentifier = "com.skarvel.game";
    // The app plays itself (--autoplay); the scenes read this and add their autoplayers.
    bool autoplay = false;
    int autoplayMiss = 0;       // the runner's autoplayer misses about one landing in this many
    uint64_t autoplaySeed = 1;  // of the autoplayers' own decisions (the run's --seed)
    // A recording's input drives the game: the scenes add no autoplayer of their own (the
    // autoplayer's input is in the recording), while `autoplay` still says how it was played.
    bool replaying = false;
    // What the games keep for the app's run only (across scene loads, never stored), by name: an
    // application of its own, as a replay's is, starts without them, as the recorded run did.
    std::set<std::string> sessionFlags;
    // The player's kept runs that can be watched ("last", "best"), as the app keeps them; and
    // the one a watch button asked for (the app then ends this run and shows that one).
    std::vector<std::string> watchableRuns;
    std::string watchRequested;
    // Extra fields of the --report object: name → JSON value text (a number, "text", true…).
    std::map<std::string, std::string> reportFields;

    // Opens a URL in the user's browser (recorded; a window run also hands it to the desktop).
    void openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return urls_; }
    // Asks the app to quit at the end of the frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // The local clock as a tick count (see the top of this file).
    uint64_t localTicks() const;
    // Fixes the clock (tests, deterministic runs); std::nullopt returns to the real clock.
    void setFixedTicks(std::optional<uint64_t> ticks) { fixedTicks_ = ticks; }
    void advanceFixedTicks(uint64_t ticks) {
        if (fixedTicks_) *fixedTicks_ += ticks;
    }
    // Called for openUrl in window runs (hands it to the desktop); unset headless.
    std::function<void(const std::string&)> urlOpener;

  private:
    std::vector<std::string> urls_;
    std::optional<uint64_t> fixedTicks_;
    bool quitRequested_ = false;
    // The local time of the last whole second localTicks() converted (asked at every physics
    // step, it is the same second nearly every time).
    mutable std::time_t civilSecond_ = -1;
    mutable uint64_t civilTicks_ = 0;
};

// Ticks per second of the local clock.
inline constexpr uint64_t kTicksPerSecond = 10'000'000ull;
// Tick count of a civil date and time (proleptic Gregorian), for tests and conversions.
uint64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second);

}  // namespace sk
