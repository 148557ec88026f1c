// The simulated game services' scores: each player's best score on each leaderboard, kept in a
// small text file so that they outlive the app (the real service keeps them on its servers).
//
// File: one "leaderboard<TAB>player<TAB>score" line per entry after a header line. It is read
// when opened (a file that does not parse gives one error line and an empty book; the file is
// left alone until the next write) and written whole, to a temporary file renamed over the old
// one, by flush(). A missing file is an empty book. A path that is not a regular file (a
// device, a pipe), a file over 1 MB or one that cannot be read is neither read nor ever
// written: one error line, and the book stays in memory. Main thread only.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sk {

class Log;

class ScoreBook {
  public:
    struct Entry {
        std::string player;
        int64_t score = 0;
    };

    // Keeps the book in `path` ("" keeps it in memory only) and reads what the file holds.
    void open(const std::string& path, Log& log);
    // Records `score` for `player` on `board`; true when it beats the player's best there.
    bool record(const std::string& board, const std::string& player, int64_t score);
    // The player's best on a board, if any.
    std::optional<int64_t> best(const std::string& board, const std::string& player) const;
    // Every board, by identifier, each with its entries best first.
    const std::map<std::string, std::vector<Entry>>& boards() const { return boards_; }
    // True when there are changes not written yet.
    bool dirty() const { return dirty_; }
    // Writes the file when there are changes; false (one error line, the first time) when it
    // cannot be written.
    bool flush(Log& log);
    const std::string& path() const { return path_; }

  private:
    std::map<std::string, std::vector<Entry>> boards_;
    std::string path_;
    bool dirty_ = false;
    bool reportedFailure_ = false;
};

}  // namespace sk
