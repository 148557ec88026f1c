// What a finger cannot do: checks of a run's input that no replay can make, since a program's
// input replays as well as a person's.
//
// A run passes when, in every second of it, at most `maxPressesPerSecond` presses began, and no
// `steadyRunPresses` presses in a row came at gaps whose spread (standard deviation) is below
// `minPressJitterMs`: a hand's rhythm wavers by tens of milliseconds, a timer's does not. A run
// recorded at a fixed frame duration quantises its gaps to frames, so a steady player could
// look steady only when the frame is coarse; the spread is measured on the frame times the
// recording carries, which a window run varies.
//
// A drag passes unless it moves as no finger does:
// - a constant speed: `steadySweepFrames` steps in a row, one every frame, each at least
//   `sweepMinStep` reference pixels long and none differing from the others by more than
//   `sweepSpread` pixels. A finger can happen upon one now and then; more than
//   `maxSteadySweepsPerMinute` a minute of play (and at least `minSteadySweeps`) is a
//   machine's steering;
// - moves that go nowhere: a touch screen or a mouse reports a move only when the pointer
//   moved; more than `maxStillMoveShare` of a run's moves (when it has `minMovesJudged`) of
//   length zero is a program feeding the pointer every frame.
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
    int steadySweepFrames = 2;
    double sweepMinStep = 30;
    double sweepSpread = 1.5;
    double maxSteadySweepsPerMinute = 20;
    int minSteadySweeps = 10;
    double maxStillMoveShare = 0.25;
    int minMovesJudged = 200;
};

// "" when the run's input could come from a hand, else the reason (for the log and the game).
std::string checkPlausible(const std::vector<RunInput>& inputs, const PlausibilityLimits& limits);

}  // namespace sk::scores
