// The archery duel's music: 28 bars in D Dorian at 100 beats per minute, 67.2 seconds before it
// comes round again. Seven sections of four bars over three progressions (Dm C F Am; Dm G Dm C;
// F C Dm Am): a plucked lute picking the chords under a breathy flute tune, each section with its
// own tune or a variation of one, its own picking figure, and one where the lute plays alone
// over the drums; a frame drum and a soft shaker. Like the runner's music, the buffer wraps
// around, so the tails of the last notes sound at the start and the loop joins without a seam.

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"
#include "platform/audio/synth_song.h"

namespace sk::synth {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using song::Note;

constexpr double kBeat = 0.6;  // seconds per beat
constexpr int kSectionBeats = 16;

// Each bar's chord for the lute: root, fifth, octave and the third above it.
const int kChords[3][4][4] = {
    {{50, 57, 62, 65}, {48, 55, 60, 64}, {53, 60, 65, 69}, {45, 52, 57, 60}},
    {{50, 57, 62, 65}, {43, 50, 55, 59}, {50, 57, 62, 65}, {48, 55, 60, 64}},
    {{53, 60, 65, 69}, {48, 55, 60, 64}, {50, 57, 62, 65}, {45, 52, 57, 60}},
};

// The tunes, one per progression. The first rises from A4 to D5, answers itself, and leans on
// E4 over A minor, which leads back to the A4 it starts on.
const std::vector<Note> kTunes[3] = {
    {{0, 1, 69},
     {1, 1, 74},
     {2, 0.5, 72},
     {2.5, 0.5, 69},
     {3, 1, 67},
     {4, 1, 64},
     {5, 1, 67},
     {6, 1.5, 72},
     {7.5, 0.5, 71},
     {8, 1, 65},
     {9, 1, 69},
     {10, 1.5, 72},
     {11.5, 0.5, 74},
     {12, 1, 72},
     {13, 0.5, 69},
     {13.5, 0.5, 67},
     {14, 2, 64}},
    {{0, 1, 74},
     {1, 0.5, 72},
     {1.5, 0.5, 69},
     {2, 1, 65},
     {3, 1, 69},
     {4, 1.5, 71},
     {5.5, 0.5, 74},
     {6, 1, 79},
     {7, 1, 74},
     {8, 1, 77},
     {9, 1, 76},
     {10, 1, 74},
     {11, 1, 72},
     {12, 1.5, 72},
     {13.5, 0.5, 71},
     {14, 2, 67}},
    {{0, 1, 72},
     {1, 1, 77},
     {2, 1, 81},
     {3, 1, 79},
     {4, 1, 76},
     {5, 0.5, 74},
     {5.5, 0.5, 72},
     {6, 2, 67},
     {8, 1, 69},
     {9, 1, 74},
     {10, 1, 77},
     {11, 0.5, 76},
     {11.5, 0.5, 74},
     {12, 1, 72},
     {13, 1, 71},
     {14, 2, 69}},
};

struct Section {
    int prog;
    song::Vary tune;
    int picking;
};

const Section kSections[] = {
    {0, song::Vary::Plain, 0},       {0, song::Vary::Split, 1}, {1, song::Vary::Plain, 0},
    {0, song::Vary::None, 1},        {2, song::Vary::Plain, 0}, {1, song::Vary::Octave, 1},
    {0, song::Vary::OctaveSplit, 0},
};
constexpr int kSectionCount = int(sizeof(kSections) / sizeof(kSections[0]));

void flute(Buffer& b, double at, const std::vector<Note>& tune, song::Vary vary) {
    for (const Note& n : song::vary(tune, vary)) {
        const double len = n.beats * kBeat;
        const double hz = midiHz(n.midi);
        tone(
            b, at + n.beat * kBeat, len + 0.15, Wave::Triangle, 5,
            // The vibrato comes in once the note is held.
            [hz](double t) { return hz * (1 + (t > 0.2 ? 0.006 * std::sin(kTwoPi * 5 * t) : 0)); },
            [len](double t) { return 0.3f * gate(t, len + 0.15, 0.04, 0.18); });
        noiseBand(
            b, at + n.beat * kBeat, len, 500u + uint32_t((at / kBeat + n.beat) * 2),
            [hz](double) { return hz * 0.9; }, [hz](double) { return hz * 1.3; },
            [len](double t) { return 0.5f * gate(t, len, 0.03, 0.1); });  // the breath
    }
}

void lute(Buffer& b, double at, const int (*chords)[4], int picking, uint32_t seed) {
    static const int patterns[2][8] = {{0, 1, 2, 3, 2, 1, 2, 1}, {0, 2, 1, 3, 0, 2, 1, 3}};
    for (int bar = 0; bar < 4; ++bar)
        for (int i = 0; i < 8; ++i) {
            const double t = at + (bar * 4 + i * 0.5) * kBeat;
            const float gain = i == 0 ? 0.42f : 0.3f;
            pluckedString(b, t, midiHz(chords[bar][patterns[picking][i]]), 0.9, gain,
                          seed + uint32_t(bar * 8 + i));
        }
}

void drums(Buffer& b, double at, uint32_t seed) {
    for (int beat = 0; beat < kSectionBeats; ++beat) {
        const double t0 = at + beat * kBeat;
        if (beat % 2 == 0)  // the frame drum on the first and third beats
            tone(b, t0, 0.3, Wave::Sine, 1, glide(95, 55, 0.1),
                 [](double t) { return 0.4f * pluck(t, 0.003, 0.08); });
        noiseBand(
            b, t0 + kBeat / 2, 0.09, seed + uint32_t(beat), [](double) { return 5000.0; },
            [](double) { return 11000.0; },
            [](double t) { return 0.25f * pluck(t, 0.01, 0.025); });  // the shaker
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<int16_t> renderDuelMusic() {
    Buffer b(kSectionCount * kSectionBeats * kBeat, /*wrapAround=*/true);
    for (int i = 0; i < kSectionCount; ++i) {
        const Section& s = kSections[i];
        const double at = i * kSectionBeats * kBeat;
        lute(b, at, kChords[s.prog], s.picking, 7u + uint32_t(i) * 32u);
        if (s.tune != song::Vary::None) flute(b, at, kTunes[s.prog], s.tune);
        drums(b, at, 300u + uint32_t(i) * 16u);
    }
    return finish(b, 0.6f);
}

}  // namespace sk::synth
