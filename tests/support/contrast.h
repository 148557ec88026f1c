// Contrast of two colours as a reader sees it: the WCAG ratio of their relative luminances,
// from 1 (the same) to 21 (black on white). Text wants 4.5 or more, icons 3.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/maths.h"

namespace sk::test {

// Relative luminance of an sRGB colour (0..1 channels).
inline float luminance(vec3 c) {
    auto lin = [](float v) {
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// The contrast ratio of two colours, 1 to 21.
inline float contrast(vec3 a, vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace sk::test
