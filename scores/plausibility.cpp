// Input rates and rhythm a hand cannot reach.

// ---- Includes -------------------------------------------------------------------------------
#include "scores/plausibility.h"

#include <cmath>
#include <cstdio>

namespace sk::scores {

// ---- Public functions -----------------------------------------------------------------------

std::string checkPlausible(const std::vector<RunInput>& inputs, const PlausibilityLimits& limits) {
    // Both press checks below take these times to be in ascending order.
    std::vector<double> presses;
    for (const RunInput& in : inputs)
        if (in.kind == RunInput::Kind::Press) presses.push_back(in.seconds);

    // Presses within any window of one second.
    size_t first = 0;
    // A sliding window ending at press `i`. `first` cannot pass `i`, whose distance to itself is
    // 0, and a press exactly 1.0 s earlier is already outside. With a limit of 12, the thirteenth
    // press in the window refuses the run.
    for (size_t i = 0; i < presses.size(); ++i) {
        while (presses[i] - presses[first] >= 1.0) ++first;
        if (double(i - first + 1) > limits.maxPressesPerSecond) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Refused: %zu presses within one second at %.1f s, faster than a hand.",
                          i - first + 1, presses[first]);
            return line;
        }
    }

    // The spread of the gaps over each stretch of `steadyRunPresses` presses.
    const size_t n = size_t(limits.steadyRunPresses);
    // Fewer than three presses leave at most one gap, whose spread is zero by definition and says
    // nothing about rhythm.
    if (n >= 3 && presses.size() >= n) {
        for (size_t start = 0; start + n <= presses.size(); ++start) {
            double sum = 0, sumSq = 0;
            for (size_t k = start + 1; k < start + n; ++k) {
                const double gap = presses[k] - presses[k - 1];
                sum += gap;
                sumSq += gap * gap;
            }
            const double count = double(n - 1);
            const double mean = sum / count;
            // For equal gaps, rounding can make the variance slightly negative. Without the clamp
            // the root would be NaN, the comparison below would be false, and the steadiest input
            // would pass.
            const double spread = std::sqrt(std::max(0.0, sumSq / count - mean * mean));
            // Gaps alternating between 200 and 206 ms spread by about 3 ms and are refused at a
            // limit of 4; 200 and 210 ms spread by about 5 and pass.
            if (spread * 1000.0 < limits.minPressJitterMs) {
                char line[160];
                std::snprintf(line, sizeof line,
                              "Refused: %zu presses at a steady %.0f ms from %.1f s, steadier "
                              "than a hand.",
                              n, mean * 1000.0, presses[start]);
                return line;
            }
        }
    }
    // Constant-speed sweeps of a drag: consecutive frames' moves of nearly one length.
    int sweeps = 0, moves = 0, still = 0;
    int run = 0;  // steps in the current stretch
    double least = 0, most = 0;
    const RunInput* last = nullptr;
    for (const RunInput& in : inputs) {
        if (in.kind != RunInput::Kind::Drag) {
            // A key leaves the drag's stretch intact. Other kinds forget the last position, so the
            // jump to the next drag is not measured as a step.
            if (in.kind != RunInput::Kind::Key) last = nullptr, run = 0;
            continue;
        }
        ++moves;
        if (last && in.x == last->x && in.y == last->y) ++still;
        if (last && in.frame == last->frame + 1) {
            const double step = std::hypot(double(in.x - last->x), double(in.y - last->y));
            if (step < limits.sweepMinStep) {
                run = 0;
            } else if (run > 0 &&
                       std::max(most, step) - std::min(least, step) <= limits.sweepSpread) {
                // The bounds cover the whole stretch, not just neighbouring steps: with a spread
                // of 1.5, steps of 30, 31 and 32 break at the third.
                least = std::min(least, step);
                most = std::max(most, step);
                // Equality counts a stretch once, when it reaches the length, however long it then
                // goes on.
                if (++run == limits.steadySweepFrames) ++sweeps;
            } else {
                // The step that broke the spread is itself long enough to open the next stretch.
                run = 1;
                least = most = step;
            }
        } else {
            run = 0;
        }
        last = &in;
    }
    // The last input's time stands for the run's length, with a floor of one second so that a very
    // short run does not inflate the rate. Ten sweeps in 20 s make 30 a minute.
    const double minutes = inputs.empty() ? 0 : std::max(1.0, inputs.back().seconds) / 60.0;
    if (sweeps >= limits.minSteadySweeps &&
        double(sweeps) / minutes > limits.maxSteadySweepsPerMinute) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "Refused: %d drags at a constant speed no finger holds, in %.1f min.", sweeps,
                      minutes);
        return line;
    }
    // At the default limits, 50 still moves out of 200 pass and 51 are refused.
    if (moves >= limits.minMovesJudged && double(still) > limits.maxStillMoveShare * moves) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "Refused: %d of %d moves go nowhere, as a program's pointer does.", still,
                      moves);
        return line;
    }
    return "";
}

}  // namespace sk::scores
