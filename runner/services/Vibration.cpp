// Vibration: the vibrator service, taken once per bridge, and its three calls.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/Vibration.h"

namespace sk {

JavaRef Vibration::veltraPlayer;
JavaRef Vibration::currentActivity;
JavaRef Vibration::vibrator;
int64_t Vibration::lastMilliseconds = 0;
int64_t Vibration::requests = 0;

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// A value other than the current generation means the references belong to an earlier bridge and
// must be taken again.
uint64_t readyFor = 0;  // the bridge generation the three references come from

}  // namespace

void Vibration::ensureReady() {
    // The vibrator is tested as well, so matching generation numbers alone never pass off an empty
    // reference as ready.
    if (readyFor == androidBridgeGeneration() && vibrator) return;
    AndroidBridge& android = androidBridge();
    veltraPlayer = android.loadClass(kPlayerClass);
    currentActivity = android.getStatic(veltraPlayer, "currentActivity").asObject();
    vibrator = android.invoke(currentActivity, "getSystemService", "vibrator").asObject();
    // Set last: if a call above throws, the references do not count as ready and the next
    // operation starts over.
    readyFor = androidBridgeGeneration();
}

// ---- Public functions -----------------------------------------------------------------------

void Vibration::Vibrate(int64_t milliseconds) {
    // Counted before the bridge is touched, so a request that throws is included. The pattern
    // overload changes neither counter.
    lastMilliseconds = milliseconds;
    ++requests;
    ensureReady();
    androidBridge().invoke(vibrator, "vibrate", milliseconds);
}

void Vibration::Vibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
    ensureReady();
    androidBridge().invoke(vibrator, "vibrate", pattern, repeat);
}

void Vibration::Vibrate() {
    // The constant is an int64_t, which selects the one-buzz overload, so this request is counted
    // too.
    Vibrate(kDefaultMilliseconds);
}

void Vibration::Cancel() {
    ensureReady();
    androidBridge().invoke(vibrator, "cancel");
}

}  // namespace sk
