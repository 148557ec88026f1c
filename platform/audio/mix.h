// The mix: the level each of the game's clips plays at, so that the mixed output keeps its
// headroom. The clips are made at full level (their peaks at 0.6-0.9 of full scale); the mix
// scales each one down to its place, under a budget: the sounds that can ring at once never add
// up to more than −1 dBFS (0.891 of full scale), even were all their peaks to meet.
//
// The sounds that can overlap, at their sources' volumes (music 0.5, effects 1):
//   runner   music + landing + coin + bonus + the next bounce's hop + a new best + click (a
//            landing on a bonus marker that takes a coin and beats the best), music + death +
//            click, music + a countdown beat + click, music + coins spent or paid + coin +
//            click;
//   archery  duel music + the loudest animation cue (they share one source, so one at a time)
//            + the win or lose screen's cue + click.
// The budget of each group is checked by tests/audio/test_mix.cpp.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string_view>

namespace sk::mix {

// Mixed output may peak at this fraction of full scale: −1 dBFS.
inline constexpr float kCeiling = 0.891f;

// The gain (0..1) the mix gives the clip at a resource path ("sounds/land"); 1 for a clip the
// table does not name (a clip made in code, a test's).
float level(std::string_view path);

}  // namespace sk::mix
