// The music loop: four bars in C major at 120 beats per minute (C, A minor, F, G), a plucked
// lead over a triangle bass, with a soft kick and hi-hats. The buffer wraps around, so notes that
// ring past the last beat sound at the start: the loop joins without a seam.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"

namespace sk::synth {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr double kBeat = 0.5;  // seconds per beat
constexpr int kBeats = 16;     // four bars of four

struct Note {
    double beat, beats;
    int midi;
};

// The tune: starts on E5 and ends on B4, leading back to the start.
const Note kLead[] = {
    {0, 1, 76},     {1, 0.5, 79},    {1.5, 0.5, 81}, {2, 1, 79},     {3, 0.5, 76},
    {3.5, 0.5, 74}, {4, 1, 72},      {5, 0.5, 76},   {5.5, 0.5, 74}, {6, 1.5, 72},
    {7.5, 0.5, 69}, {8, 1, 72},      {9, 0.5, 74},   {9.5, 0.5, 76}, {10, 1, 81},
    {11, 0.5, 79},  {11.5, 0.5, 77}, {12, 1, 79},    {13, 0.5, 76},  {13.5, 0.5, 74},
    {14, 1.5, 71},  {15.5, 0.5, 74},
};

// Roots of the four bars: C3, A2, F2, G2.
const int kRoots[] = {48, 45, 41, 43};

void lead(Buffer& b) {
    for (const Note& n : kLead) {
        const double len = n.beats * kBeat;
        note(b, n.beat * kBeat, len + 0.25, Wave::Square, 7, midiHz(n.midi), [len](double t) {
            return 0.32f * pluck(t, 0.005, 0.3) * gate(t, len + 0.25, 0.0, 0.25);
        });
    }
}

void bass(Buffer& b) {
    const Note pattern[] = {{0, 0.9, 0}, {1, 0.45, 12}, {1.5, 0.45, 7}, {2, 0.9, 0}, {3, 0.9, 7}};
    for (int bar = 0; bar < 4; ++bar)
        for (const Note& p : pattern) {
            const double len = p.beats * kBeat;
            note(b, (bar * 4 + p.beat) * kBeat, len, Wave::Triangle, 9,
                 midiHz(kRoots[bar] + p.midi),
                 [len](double t) { return 0.45f * gate(t, len, 0.006, 0.05); });
        }
}

void drums(Buffer& b) {
    for (int beat = 0; beat < kBeats; ++beat) {
        const double at = beat * kBeat;
        if (beat % 2 == 0)
            tone(b, at, 0.25, Wave::Sine, 1, glide(110, 45, 0.08),
                 [](double t) { return 0.55f * pluck(t, 0.002, 0.06); });
        noiseBand(
            b, at + kBeat / 2, 0.06, 100u + uint32_t(beat), [](double) { return 6000.0; },
            [](double) { return 16000.0; },
            [](double t) { return 0.5f * pluck(t, 0.0005, 0.015); });
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<int16_t> renderMusic() {
    Buffer b(kBeats * kBeat, /*wrapAround=*/true);
    lead(b);
    bass(b);
    drums(b);
    return finish(b, 0.6f);
}

}  // namespace sk::synth
