// The synthesised clips: deterministic, levelled, free of clicks, and each sounding like what it
// is (a pitch that rises or falls where it should), with music loops that join without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/synth.h"

namespace sk {
namespace {

constexpr int kRate = 44100;

// ---- Helpers --------------------------------------------------------------------------------

// The fundamental frequency in hertz of 2048 samples from `seconds` on, by the cumulative mean
// normalised difference function (the first lag whose dip falls under a threshold); 0 when the
// window has no clear pitch.
double pitchAt(const std::vector<int16_t>& s, double seconds) {
    const size_t start = size_t(seconds * kRate);
    const size_t w = 1024, maxLag = kRate / 50;
    if (start + w + maxLag > s.size()) return 0;
    std::vector<double> d(maxLag + 1, 0.0), cm(maxLag + 1, 1.0);
    double run = 0;
    for (size_t lag = 1; lag <= maxLag; ++lag) {
        for (size_t i = 0; i < w; ++i) {
            const double diff = double(s[start + i]) - double(s[start + i + lag]);
            d[lag] += diff * diff;
        }
        run += d[lag];
        cm[lag] = run > 0 ? d[lag] * double(lag) / run : 1.0;
    }
    for (size_t lag = kRate / 2500; lag < maxLag; ++lag) {
        if (cm[lag] >= 0.15) continue;
        while (lag + 1 < maxLag && cm[lag + 1] < cm[lag]) ++lag;
        return double(kRate) / double(lag);
    }
    return 0;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count)) / 32768.0;
}

// ---- Tests ----------------------------------------------------------------------------------

TEST(Synth, EveryClipIsDeterministicLevelledAndStartsAndEndsQuietly) {
    ASSERT_FALSE(synth::clipNames().empty());
    for (const std::string& name : synth::clipNames()) {
        const std::vector<int16_t> a = synth::render(name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, synth::render(name)) << name << " differs between two renders";
        int peak = 0;
        for (int16_t v : a) peak = std::max(peak, std::abs(int(v)));
        EXPECT_GT(peak, 0.3 * 32767) << name << " is too quiet";
        EXPECT_LT(peak, 0.95 * 32767) << name << " is at the rails";
        if (!synth::loops(name)) {
            EXPECT_LT(a.size(), size_t(10 * kRate)) << name;
        }
        if (!synth::loops(name)) {
            EXPECT_LT(std::abs(a.front()), 300) << name << " starts with a click";
            EXPECT_LT(std::abs(a.back()), 300) << name << " ends with a click";
        }
    }
    EXPECT_TRUE(synth::render("no such clip").empty());
}

TEST(Synth, EachClipHasThePitchOfWhatItIs) {
    struct Case {
        const char* name;
        double at;
        double lo, hi;  // the pitch at `at` seconds, in hertz
    };
    const Case cases[] = {
        {"coin", 0.02, 940, 1040},     // first blip: B5
        {"coin", 0.15, 1250, 1390},    // second, higher blip: E6
        {"jump", 0.01, 250, 400},      // a sweep up...
        {"jump", 0.12, 600, 900},      // ...and up
        {"land", 0.08, 35, 120},       // a low thud
        {"bonus", 0.02, 990, 1100},    // a bell on C6
        {"bonus3", 0.02, 1320, 1480},  // a streak's fourth landing: F6
        {"death", 0.02, 480, 580},     // a wail from high...
        {"death", 0.75, 100, 170},     // ...to low
        {"hurt", 0.01, 600, 740},     {"hurt", 0.25, 220, 320},
        {"dead", 0.2, 200, 300},                                // the groan falls
        {"dead", 0.9, 75, 110},       {"angry", 0.2, 75, 95},   // a growl
        {"bow", 0.25, 90, 106},                                 // the string twangs at 98 Hz
        {"happy", 0.25, 850, 950},    {"lose", 0.2, 380, 410},  // G4, F#4, F4, E4: each note lower
        {"lose", 0.65, 355, 385},     {"lose", 1.1, 335, 360},
        {"lose", 1.55, 315, 340},     {"tick", 0.01, 1250, 1400},  // the countdown's knock
        {"go", 0.03, 1250, 1400},                                  // its last beat, from E6
        {"best", 0.03, 990, 1100},                                 // the fanfare starts on C6
        {"reward", 0.03, 740, 830},                                // the coins run up from G5
    };
    for (const Case& c : cases) {
        const double f = pitchAt(synth::render(c.name), c.at);
        EXPECT_GE(f, c.lo) << c.name << " at " << c.at << " s";
        EXPECT_LE(f, c.hi) << c.name << " at " << c.at << " s";
    }
}

TEST(Synth, MusicLoopsWithoutASeamOrAGap) {
    const struct {
        const char* name;
        double seconds;
    } loops[] = {
        {"music", 64},         // the runner's: 32 bars at 120 beats per minute
        {"duel_music", 67.2},  // the archery duel's: 28 bars at 100
    };
    for (const auto& l : loops) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(synth::loops(l.name));
        const std::vector<int16_t> m = synth::render(l.name);
        EXPECT_EQ(m.size(), size_t(std::lround(l.seconds * kRate)));
        // The jump from the last sample back to the first is no bigger than the steps inside.
        std::vector<int> steps;
        for (size_t i = 1; i < m.size(); ++i) steps.push_back(std::abs(m[i] - m[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(m.front() - m.back()), p99);
        for (size_t from = 0; from + kRate / 4 <= m.size(); from += kRate / 4)
            EXPECT_GT(rms(m, from, kRate / 4), 0.03) << "a gap at " << double(from) / kRate << " s";
    }
}

// Each game's music runs at least a minute before anything repeats: no four-bar stretch of it
// (starting on any bar) comes back within the loop, as the old four-bar loops did every 8 and
// 9.6 seconds.
TEST(Synth, MusicPlaysAMinuteBeforeItRepeats) {
    const struct {
        const char* name;
        double bar;  // seconds
    } songs[] = {{"music", 2.0}, {"duel_music", 2.4}};
    for (const auto& song : songs) {
        SCOPED_TRACE(song.name);
        const std::vector<int16_t> m = synth::render(song.name);
        EXPECT_GE(double(m.size()) / kRate, 60.0);
        const size_t bar = size_t(std::lround(song.bar * kRate));
        const size_t bars = m.size() / bar, window = 4 * bar;
        auto at = [&](size_t i) { return double(m[i % m.size()]); };
        double closest = 1e9;
        for (size_t a = 0; a < bars; ++a)
            for (size_t b = a + 1; b < bars; ++b) {
                double diff = 0, energy = 0;
                for (size_t i = 0; i < window; i += 7) {  // every 7th sample is enough here
                    const double x = at(a * bar + i), y = at(b * bar + i);
                    diff += (x - y) * (x - y);
                    energy += x * x + y * y;
                }
                closest = std::min(closest, diff / energy);
                EXPECT_GT(diff / energy, 0.05)
                    << "bars " << a << " and " << b << " start the same four bars";
            }
        RecordProperty(std::string(song.name) + "_closest", std::to_string(closest));
    }
}

}  // namespace
}  // namespace sk
