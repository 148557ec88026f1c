// Vibration: the device's vibrator.
//
// Until the Android bridge is wired in, a request is only counted and remembered.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>

namespace sk {

class Vibration {
public:
    // Vibrates the device for `milliseconds`.
    static void Vibrate(int64_t milliseconds);
    static int64_t lastMilliseconds;
    static int64_t requests;
};

}  // namespace sk
