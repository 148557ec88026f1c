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
    // Also writes every entry to this file (appending); false when it cannot be opened.
    bool openFile(const std::string& path);
    // Whether entries also go to stderr (on by default).
    void setEcho(bool on) { echo_ = on; }
    // While held, the stderr echo collects in memory and goes out in one write at flushEcho()
    // (or once it passes 64 KB, or when the log is destroyed): a run many times faster than real
    // time would otherwise make a system call, and wake the reader of a pipe, for every line.
    // The entries and the log file are written at once, held or not. Releasing flushes.
    void holdEcho(bool on);
    void flushEcho();
    void setCapacity(size_t n) { capacity_ = n; }

  private:
    void add(LogLevel level, std::string_view text);
    std::vector<LogEntry> entries_;
    std::FILE* file_ = nullptr;
    bool echo_ = true;
    bool held_ = false;
    std::string heldEcho_;
    size_t capacity_ = 100000;
};

// ---- Application ----------------------------------------------------------------------------

class Application {
  public:
    std::string productName = "Skarvel";
    std::string packageIdentifier = "com.skarvel.game";
    // The app plays itself (--autoplay); the scenes' autoplayers read this.
    bool autoplay = false;
    // A recording's input drives the game: the scenes add no autoplayer of their own (the
    // autoplayer's input is in the recording), while `autoplay` still says how it was played.
    bool replaying = false;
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
