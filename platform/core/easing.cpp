// The easing curves of tweens (Robert Penner's equations) and their names.
//
// Every curve maps 0 to exactly 0 and 1 to exactly 1; t outside [0, 1] is clamped first. Back
// and elastic curves leave [0, 1] in between, by design.

// ---- Includes -------------------------------------------------------------------------------
#include <array>
#include <cmath>
#include <numbers>

#include "platform/tween.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

struct CurveName {
    std::string_view name;
    Ease curve;
};

}  // namespace

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;                  // back overshoot (about 10%)
constexpr double kBackInOut = kBack * 1.525;       // the in-out back's matching overshoot
constexpr double kElastic = 2.0 * kPi / 3.0;       // elastic angular step (period 0.3)
constexpr double kElasticInOut = 2.0 * kPi / 4.5;  // in-out elastic (period 0.45)

// Names in the order of the Ease enumeration, so that kNames[i].curve == Ease(i).
constexpr std::array kNames = {
    CurveName{"linear", Ease::Linear},
    CurveName{"easeInQuad", Ease::InQuad},
    CurveName{"easeOutQuad", Ease::OutQuad},
    CurveName{"easeInOutQuad", Ease::InOutQuad},
    CurveName{"easeInCubic", Ease::InCubic},
    CurveName{"easeOutCubic", Ease::OutCubic},
    CurveName{"easeInOutCubic", Ease::InOutCubic},
    CurveName{"easeInQuart", Ease::InQuart},
    CurveName{"easeOutQuart", Ease::OutQuart},
    CurveName{"easeInOutQuart", Ease::InOutQuart},
    CurveName{"easeInQuint", Ease::InQuint},
    CurveName{"easeOutQuint", Ease::OutQuint},
    CurveName{"easeInOutQuint", Ease::InOutQuint},
    CurveName{"easeInSine", Ease::InSine},
    CurveName{"easeOutSine", Ease::OutSine},
    CurveName{"easeInOutSine", Ease::InOutSine},
    CurveName{"easeInExpo", Ease::InExpo},
    CurveName{"easeOutExpo", Ease::OutExpo},
    CurveName{"easeInOutExpo", Ease::InOutExpo},
    CurveName{"easeInCirc", Ease::InCirc},
    CurveName{"easeOutCirc", Ease::OutCirc},
    CurveName{"easeInOutCirc", Ease::InOutCirc},
    CurveName{"easeInBack", Ease::InBack},
    CurveName{"easeOutBack", Ease::OutBack},
    CurveName{"easeInOutBack", Ease::InOutBack},
    CurveName{"easeInElastic", Ease::InElastic},
    CurveName{"easeOutElastic", Ease::OutElastic},
    CurveName{"easeInOutElastic", Ease::InOutElastic},
    CurveName{"easeInBounce", Ease::InBounce},
    CurveName{"easeOutBounce", Ease::OutBounce},
    CurveName{"easeInOutBounce", Ease::InOutBounce},
};
static_assert(kNames.size() == size_t(Ease::InOutBounce) + 1, "every curve needs a name");

// Four parabolic hops of decreasing height, landing on 1.
double outBounce(double t) {
    constexpr double n = 7.5625, d = 2.75;
    // Each later hop is a parabola n * (t - peak)^2 + height, its peak midway between landings.
    if (t < 1.0 / d) return n * t * t;
    if (t < 2.0 / d) return n * (t - 1.5 / d) * (t - 1.5 / d) + 0.75;
    if (t < 2.5 / d) return n * (t - 2.25 / d) * (t - 2.25 / d) + 0.9375;
    return n * (t - 2.625 / d) * (t - 2.625 / d) + 0.984375;
}

// The curve for t strictly inside (0, 1); computed in double, rounded once to float by ease().
double curveValue(Ease curve, double t) {
    const double u = 1.0 - t;  // time left
    // In-out curves run each half at double speed: s is twice the time from the nearer end,
    // negative in the second half.
    const double s = t < 0.5 ? 2.0 * t : 2.0 * t - 2.0;
    switch (curve) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0 - u * u;
        case Ease::InOutQuad:
            return t < 0.5 ? s * s / 2.0 : 1.0 - s * s / 2.0;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.0 - u * u * u;
        case Ease::InOutCubic:
            return t < 0.5 ? s * s * s / 2.0 : 1.0 + s * s * s / 2.0;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1.0 - u * u * u * u;
        case Ease::InOutQuart:
            return t < 0.5 ? s * s * s * s / 2.0 : 1.0 - s * s * s * s / 2.0;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1.0 - u * u * u * u * u;
        case Ease::InOutQuint:
            return t < 0.5 ? s * s * s * s * s / 2.0 : 1.0 + s * s * s * s * s / 2.0;
        case Ease::InSine:
            return 1.0 - std::cos(t * kPi / 2.0);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0);
        case Ease::InOutSine:
            return (1.0 - std::cos(t * kPi)) / 2.0;
        case Ease::InExpo:
            return std::exp2(10.0 * t - 10.0);
        case Ease::OutExpo:
            return 1.0 - std::exp2(-10.0 * t);
        case Ease::InOutExpo:
            return t < 0.5 ? std::exp2(20.0 * t - 10.0) / 2.0
                           : (2.0 - std::exp2(10.0 - 20.0 * t)) / 2.0;
        case Ease::InCirc:
            return 1.0 - std::sqrt(1.0 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0 - u * u);
        case Ease::InOutCirc:
            return t < 0.5 ? (1.0 - std::sqrt(1.0 - s * s)) / 2.0
                           : (1.0 + std::sqrt(1.0 - s * s)) / 2.0;
        case Ease::InBack:
            return (kBack + 1.0) * t * t * t - kBack * t * t;
        case Ease::OutBack:
            return 1.0 - (kBack + 1.0) * u * u * u + kBack * u * u;
        case Ease::InOutBack:
            return t < 0.5 ? s * s * ((kBackInOut + 1.0) * s - kBackInOut) / 2.0
                           : (s * s * ((kBackInOut + 1.0) * s + kBackInOut) + 2.0) / 2.0;
        case Ease::InElastic:
            return -std::exp2(10.0 * t - 10.0) * std::sin((10.0 * t - 10.75) * kElastic);
        case Ease::OutElastic:
            return std::exp2(-10.0 * t) * std::sin((10.0 * t - 0.75) * kElastic) + 1.0;
        case Ease::InOutElastic: {
            const double wave = std::sin((20.0 * t - 11.125) * kElasticInOut);
            return t < 0.5 ? -std::exp2(20.0 * t - 10.0) * wave / 2.0
                           : std::exp2(10.0 - 20.0 * t) * wave / 2.0 + 1.0;
        }
        case Ease::InBounce:
            return 1.0 - outBounce(u);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5 ? (1.0 - outBounce(1.0 - 2.0 * t)) / 2.0
                           : (1.0 + outBounce(2.0 * t - 1.0)) / 2.0;
    }
    return t;  // not reached for a valid curve; an out-of-range value behaves as linear
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

float ease(Ease curve, float t) {
    // The ends are returned as such, which makes them exact for every curve (expo and elastic
    // formulas alone do not reach 0 and 1) and also maps a NaN t to 0.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return float(curveValue(curve, double(t)));
}

// Case-insensitive: "easeOutBounce", "EaseOutBounce" and "easeoutbounce" are the same curve.
bool easeFromName(std::string_view name, Ease& out) {
    for (const CurveName& entry : kNames) {
        if (equalsIgnoringCase(name, entry.name)) {
            out = entry.curve;
            return true;
        }
    }
    return false;
}

}  // namespace sk
