// Leaderboard: submits the best score to the game services' leaderboard.
//
// Until the game services client is wired in, a submission is only counted and remembered.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>

namespace sk {

class Leaderboard {
public:
    // Submits `score` to the leaderboard.
    static void AddScoreToLeaderboard(int score);
    // The last score submitted and how many submissions were made (for tests and the report).
    static int lastScore;
    static int64_t submissions;
};

}  // namespace sk
