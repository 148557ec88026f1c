// The building blocks of the sound synthesiser: a mono float buffer, seeded noise, oscillators
// by additive harmonics, envelopes, simple filters, and the conversion to 16-bit samples.
//
// Everything is deterministic: noise comes from a seeded generator, so the same recipe gives the
// same samples on every machine and every build. Times are seconds, frequencies hertz.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace sk::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

// ---- Buffer ---------------------------------------------------------------------------------

// A mono buffer. With `wrap` set, writes past the end continue at the start: a loop renders its
// tails into its own beginning and so joins without a seam.
struct Buffer {
    std::vector<float> s;
    bool wrap = false;
    explicit Buffer(double seconds, bool wrapAround = false)
        : s(size_t(std::lround(seconds * kSampleRate)), 0.f), wrap(wrapAround) {}
    size_t size() const { return s.size(); }
    void add(long i, float v) {
        if (i >= 0 && size_t(i) < s.size()) {
            s[size_t(i)] += v;
        } else if (wrap) {
            const long n = long(s.size());
            s[size_t(((i % n) + n) % n)] += v;
        }
    }
};

inline long toIndex(double seconds) {
    return std::lround(seconds * kSampleRate);
}

// ---- Noise ----------------------------------------------------------------------------------

// White noise in [-1, 1] from a 32-bit xorshift generator with a fixed seed.
class Noise {
  public:
    explicit Noise(uint32_t seed) : x_(seed ? seed : 0x9E3779B9u) {}
    float next() {
        x_ ^= x_ << 13;
        x_ ^= x_ >> 17;
        x_ ^= x_ << 5;
        return float(x_ >> 8) / float(1u << 23) * 2.f - 1.f;
    }

  private:
    uint32_t x_;
};

// ---- Envelopes ------------------------------------------------------------------------------

// Linear attack to 1, then exponential decay with time constant `tau` (seconds).
inline float pluck(double t, double attack, double tau) {
    if (t < 0) return 0.f;
    if (t < attack) return float(t / attack);
    return float(std::exp(-(t - attack) / tau));
}

// Attack, hold at `level`, linear release over `release` seconds ending at `length`.
inline float gate(double t, double length, double attack, double release, float level = 1.f) {
    if (t < 0 || t >= length) return 0.f;
    float g = level;
    if (t < attack) g *= float(t / attack);
    if (t > length - release) g *= float((length - t) / release);
    return g;
}

// ---- Oscillators ----------------------------------------------------------------------------

// Timbres as harmonic series: amplitude of harmonic n (1-based).
enum class Wave { Sine, Square, Triangle, Saw };
inline float harmonicWeight(Wave w, int n) {
    switch (w) {
        case Wave::Sine:
            return n == 1 ? 1.f : 0.f;
        case Wave::Square:
            return n % 2 ? 1.f / float(n) : 0.f;
        case Wave::Triangle:
            return n % 2 ? 1.f / float(n * n) * ((n / 2) % 2 ? -1.f : 1.f) : 0.f;
        case Wave::Saw:
            return 1.f / float(n);
    }
    return 0.f;
}

// A tone from `start` for `length` seconds with frequency freq(t) and amplitude amp(t), t from
// the tone's start, made of the first `harmonics` harmonics of `wave` below the Nyquist limit.
// `bright(t, n)` can shape harmonic n over time (1 by default).
inline void tone(Buffer& b, double start, double length, Wave wave, int harmonics,
                 const std::function<double(double)>& freq, const std::function<float(double)>& amp,
                 const std::function<float(double, int)>& bright = nullptr) {
    const long i0 = toIndex(start);
    const long n = toIndex(length);
    // Harmonic h's phase is always h times the fundamental's, so each sample takes one sine and
    // one cosine and the harmonics follow by the angle-sum recurrence
    // sin((h+1)p) = 2 cos(p) sin(hp) - sin((h-1)p): a music's minute renders in a fraction of a
    // second.
    // The fundamental turns as a phasor, rotated by the step of the sample's frequency (worked
    // out again only when the frequency changes) and set from the exact phase every 256 samples.
    double phase = 0, lastF = -1, stepC = 1, stepS = 0, c1 = 1, s1 = 0;
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const double f = freq(t);
        const float a = amp(t);
        const double step = kTwoPi * f / kSampleRate;
        phase += step;
        if ((i & 255) == 0) {
            s1 = std::sin(phase);
            c1 = std::cos(phase);
            lastF = -1;
        } else {
            if (f != lastF) {
                stepS = std::sin(step);
                stepC = std::cos(step);
                lastF = f;
            }
            const double c = c1 * stepC - s1 * stepS;
            s1 = s1 * stepC + c1 * stepS;
            c1 = c;
        }
        const double c2 = 2 * c1;
        double sPrev = 0, sh = s1, v = 0;
        for (int h = 1; h <= harmonics; ++h) {
            if (f * h >= kSampleRate * 0.45) break;
            const float w = harmonicWeight(wave, h) * (bright ? bright(t, h) : 1.f);
            if (w != 0.f) v += w * sh;
            const double next = c2 * sh - sPrev;
            sPrev = sh;
            sh = next;
        }
        b.add(i0 + i, float(v) * a);
    }
}

// Constant-frequency shorthand.
inline void note(Buffer& b, double start, double length, Wave wave, int harmonics, double hz,
                 const std::function<float(double)>& amp) {
    tone(
        b, start, length, wave, harmonics, [hz](double) { return hz; }, amp);
}

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// An exponential glide from f0 to f1 over `seconds`, then held at f1.
inline std::function<double(double)> glide(double f0, double f1, double seconds) {
    return [=](double t) { return f0 * std::pow(f1 / f0, std::min(t / seconds, 1.0)); };
}

// ---- Strings ----

// A plucked string by the Karplus-Strong method: a burst of noise in a delay line of one period
// that is averaged on every pass, so the tone rings and dulls.
inline void pluckedString(Buffer& b, double start, double hz, double seconds, float gain,
                          uint32_t seed) {
    const size_t period = size_t(kSampleRate / hz);
    std::vector<float> line(period);
    Noise noise(seed);
    for (float& v : line) v = noise.next();
    const long i0 = toIndex(start);
    const long n = toIndex(seconds);
    size_t k = 0;
    for (long i = 0; i < n; ++i) {
        const size_t next = (k + 1) % period;
        const float out = line[k];
        line[k] = 0.996f * 0.5f * (line[k] + line[next]);
        k = next;
        b.add(i0 + i, gain * out * gate(double(i) / kSampleRate, seconds, 0.0005, 0.05));
    }
}

// ---- Filters --------------------------------------------------------------------------------

// One-pole low-pass state: y += a (x - y), with a set from a cutoff in hertz.
struct LowPass {
    float y = 0, a = 1;
    explicit LowPass(double cutoffHz) { set(cutoffHz); }
    void set(double cutoffHz) { a = float(1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// A band of noise between lo and hi hertz (white noise below hi minus white noise below lo),
// with the band's edges and amplitude as functions of time.
inline void noiseBand(Buffer& b, double start, double length, uint32_t seed,
                      const std::function<double(double)>& lo,
                      const std::function<double(double)>& hi,
                      const std::function<float(double)>& amp) {
    Noise noise(seed);
    LowPass belowLo(lo(0)), belowHi(hi(0));
    const long i0 = toIndex(start);
    const long n = toIndex(length);
    double lastLo = lo(0), lastHi = hi(0);  // the filters are set again only when an edge moves
    for (long i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        if (const double l = lo(t); l != lastLo) belowLo.set(lastLo = l);
        if (const double h = hi(t); h != lastHi) belowHi.set(lastHi = h);
        const float x = noise.next();
        b.add(i0 + i, (belowHi(x) - belowLo(x)) * amp(t));
    }
}

// ---- Output ---------------------------------------------------------------------------------

// Scales the buffer to a peak of `peak` (of full scale), fades its ends over `fade` seconds
// (none for a loop) and converts it to 16-bit samples.
inline std::vector<int16_t> finish(const Buffer& b, float peak, double fade = 0.002) {
    float m = 0;
    for (float v : b.s) m = std::max(m, std::fabs(v));
    const float g = m > 0 ? peak / m : 0.f;
    const long n = long(b.size());
    const long f = b.wrap ? 0 : std::min(toIndex(fade), n / 2);
    std::vector<int16_t> out(b.size());
    for (long i = 0; i < n; ++i) {
        float v = b.s[size_t(i)] * g;
        if (f > 0 && i < f) v *= float(i) / float(f);
        if (f > 0 && i >= n - f) v *= float(n - 1 - i) / float(f);
        out[size_t(i)] = int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
    }
    return out;
}

}  // namespace sk::synth
