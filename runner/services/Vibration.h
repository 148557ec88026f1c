// Vibration: the phone's vibrator, through the engine's bridge to Android classes. A class with
// no instances.
//
// Before its first use (and again for each newly installed bridge, whose objects the old ones
// are not) it takes, in this order: the engine's player class into `veltraPlayer`, that class's
// static "currentActivity" into `currentActivity`, and the activity's getSystemService("vibrator")
// into `vibrator`. Then each operation makes exactly one call on the vibrator, checking nothing:
// `Vibrate(ms)` calls vibrate(ms) (the runner does so with 35 on every landing), `Vibrate(pattern,
// repeat)` calls vibrate(pattern, repeat) with both unchanged, `Cancel()` calls cancel().
// `Vibrate()` (no duration; Android's vibrator has no such call) buzzes for
// kDefaultMilliseconds. A failing Android call throws out of the operation.
//
// `lastMilliseconds` and `requests` count the one-buzz requests (tests and the report read them).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <vector>

#include "platform/android.h"

namespace sk {

class Vibration {
  public:
    static constexpr int64_t kDefaultMilliseconds = 250;

    static JavaRef veltraPlayer;
    static JavaRef currentActivity;
    static JavaRef vibrator;

    // One buzz of `milliseconds`.
    static void Vibrate(int64_t milliseconds);
    // Buzzes by `pattern` (milliseconds off, on, off, ...), repeating from index `repeat` (-1:
    // once).
    static void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
    // One buzz of kDefaultMilliseconds.
    static void Vibrate();
    // Stops any vibration.
    static void Cancel();
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }

    static int64_t lastMilliseconds;
    static int64_t requests;

  private:
    static void ensureReady();
};

}  // namespace sk
