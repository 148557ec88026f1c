// What a finger cannot do: checks of a run's input that no replay can make, since a program's
// input replays as well as a person's.
//
// A run passes when, in every second of it, at most `maxPressesPerSecond` presses began, and no
// `steadyRunPresses` presses in a row came at gaps whose spread (standard deviation) is below
// `minPressJitterMs`: a hand's rhythm wavers by tens of milliseconds, a timer's does not. A run
// recorded at a fixed frame duration quantises its gaps to frames, so a steady player could
// look steady only when the frame is coarse; the spread is measured on the frame times the
// recording carries, which a window run varies.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <string>
#include <vector>

#include "scores/verifier.h"

namespace sk::scores {

struct PlausibilityLimits {
    double maxPressesPerSecond = 12;
    double minPressJitterMs = 4;
    int steadyRunPresses = 40;
};

// "" when the run's input could come from a hand, else the reason (for the log and the game).
std::string checkPlausible(const std::vector<RunInput>& inputs, const PlausibilityLimits& limits);

}  // namespace sk::scores
