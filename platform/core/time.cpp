// Game time and the fixed-step accumulator.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/time.h"

namespace sk {

// ---- Public functions -----------------------------------------------------------------------

void Time::beginFrame(double unscaledDt) {
    if (unscaledDt < 0) unscaledDt = 0;
    unscaledDelta_ = float(unscaledDt);
    realTime_ += unscaledDt;
    const double scaled = unscaledDt * double(scale_);
    delta_ = float(scaled);
    gameTime_ += scaled;
    // Smoothed duration: an exponential average, started at the first frame's value.
    if (!smoothStarted_) {
        smoothDelta_ = delta_;
        smoothStarted_ = true;
    } else {
        smoothDelta_ += (delta_ - smoothDelta_) * 0.2f;
    }
    stepsThisFrame_ = 0;
}

bool Time::nextStepDue() {
    constexpr double kEpsilon = 1e-9;
    if (fixedTime_ + fixedDeltaExact_ > gameTime_ + kEpsilon) return false;
    if (stepsThisFrame_ >= maxSteps_) {
        // Too far behind: drop the backlog rather than spiral.
        fixedTime_ = gameTime_;
        return false;
    }
    fixedTime_ += fixedDeltaExact_;
    ++stepsThisFrame_;
    ++steps_;
    return true;
}

}  // namespace sk
