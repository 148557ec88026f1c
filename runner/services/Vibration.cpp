// Vibration: vibrator requests.

// ---- Includes -------------------------------------------------------------------------------
#include "runner/services/Vibration.h"

namespace sk {

int64_t Vibration::lastMilliseconds = 0;
int64_t Vibration::requests = 0;

// ---- Public functions -----------------------------------------------------------------------

void Vibration::Vibrate(int64_t milliseconds) {
    lastMilliseconds = milliseconds;
    ++requests;
}

}  // namespace sk
