// Leaderboard: score submissions.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/Leaderboard.h"

namespace sk {

int Leaderboard::lastScore = 0;
int64_t Leaderboard::submissions = 0;

// ---- Public functions -----------------------------------------------------------------------

void Leaderboard::AddScoreToLeaderboard(int score) {
    lastScore = score;
    ++submissions;
}

}  // namespace sk
