// The pop of the run's feedback labels: a scale that eases from a peak back to 1.
#pragma once

namespace sk {

// Eases from `peak` back to 1 over t = 0..1.
inline float popScale(float t, float peak) {
    if (t >= 1) return 1;
    const float k = 1 - t;
    return 1 + (peak - 1) * k * k;
}

}  // namespace sk
