// The archery duel's music loop: four bars in D Dorian at 100 beats per minute (Dm, C, F, Am),
// a plucked lute picking the chords under a breathy flute tune, with a frame drum
// and a soft shaker. Like the runner's loop, the buffer wraps around, so the tails of the last
// notes sound at the start and the loop joins without a seam.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"

namespace sk::synth {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

constexpr double kBeat = 0.6;  // seconds per beat
constexpr int kBars = 4;
constexpr int kBeats = kBars * 4;

struct Note {
    double beat, beats;
    int midi;
};

// The tune: it rises from A4 to D5, answers itself, and leans on E4 over A minor, which leads
// back to the A4 it starts on.
const Note kFlute[] = {
    {0, 1, 69},  {1, 1, 74},    {2, 0.5, 72},    {2.5, 0.5, 69},  {3, 1, 67},  // Dm
    {4, 1, 64},  {5, 1, 67},    {6, 1.5, 72},    {7.5, 0.5, 71},               // C
    {8, 1, 65},  {9, 1, 69},    {10, 1.5, 72},   {11.5, 0.5, 74},              // F
    {12, 1, 72}, {13, 0.5, 69}, {13.5, 0.5, 67}, {14, 2, 64},                  // Am
};

// Each bar's chord for the lute: root, fifth, octave and the third above it.
const int kChords[kBars][4] = {
    {50, 57, 62, 65}, {48, 55, 60, 64}, {53, 60, 65, 69}, {45, 52, 57, 60}};

void flute(Buffer& b) {
    for (const Note& n : kFlute) {
        const double len = n.beats * kBeat;
        const double hz = midiHz(n.midi);
        tone(
            b, n.beat * kBeat, len + 0.15, Wave::Triangle, 5,
            // The vibrato comes in once the note is held.
            [hz](double t) { return hz * (1 + (t > 0.2 ? 0.006 * std::sin(kTwoPi * 5 * t) : 0)); },
            [len](double t) { return 0.3f * gate(t, len + 0.15, 0.04, 0.18); });
        noiseBand(
            b, n.beat * kBeat, len, 500u + uint32_t(n.beat * 2), [hz](double) { return hz * 0.9; },
            [hz](double) { return hz * 1.3; },
            [len](double t) { return 0.5f * gate(t, len, 0.03, 0.1); });  // the breath
    }
}

void lute(Buffer& b) {
    const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 1};  // eighths over the chord's four notes
    for (int bar = 0; bar < kBars; ++bar)
        for (int i = 0; i < 8; ++i) {
            const double at = (bar * 4 + i * 0.5) * kBeat;
            const float gain = i == 0 ? 0.42f : 0.3f;
            pluckedString(b, at, midiHz(kChords[bar][pattern[i]]), 0.9, gain,
                          7u + uint32_t(bar * 8 + i));
        }
}

void drums(Buffer& b) {
    for (int beat = 0; beat < kBeats; ++beat) {
        const double at = beat * kBeat;
        if (beat % 2 == 0)  // the frame drum on the first and third beats
            tone(b, at, 0.3, Wave::Sine, 1, glide(95, 55, 0.1),
                 [](double t) { return 0.4f * pluck(t, 0.003, 0.08); });
        noiseBand(
            b, at + kBeat / 2, 0.09, 300u + uint32_t(beat), [](double) { return 5000.0; },
            [](double) { return 11000.0; },
            [](double t) { return 0.25f * pluck(t, 0.01, 0.025); });  // the shaker
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<int16_t> renderDuelMusic() {
    Buffer b(kBeats * kBeat, /*wrapAround=*/true);
    lute(b);
    flute(b);
    drums(b);
    return finish(b, 0.6f);
}

}  // namespace sk::synth
