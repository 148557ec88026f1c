// The runner's music: 32 bars in C major at 120 beats per minute, 64 seconds before it comes
// round again. Eight sections of four bars over three chord progressions, each with its own
// tune or a variation of one (split notes, a higher octave), its own bass figure and drums
// (busier hats, a fill into the next section), and one section where an arpeggio takes the
// tune's place: no stretch of it repeats within the loop. A plucked lead over a triangle bass,
// with a soft kick, hi-hats and a noise snare. The buffer wraps around, so notes that ring past
// the last beat sound at the start: the loop joins without a seam. Rendered deterministically
// in about a fifth of a second (bench/bench_synth.cpp), so it can also be made at run time.

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"
#include "platform/audio/synth_song.h"

namespace sk::synth {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

using song::Chord;
using song::Note;

constexpr double kBeat = 0.5;  // seconds per beat

// The progressions: C Am F G; F G Em Am; Am F C G.
const Chord kProg[3][4] = {
    {{48, true}, {45, false}, {41, true}, {43, true}},
    {{41, true}, {43, true}, {40, false}, {45, false}},
    {{45, false}, {41, true}, {48, true}, {43, true}},
};

// The tunes, one per progression (16 beats each). A starts on E5 and ends on B4, leading back.
const std::vector<Note> kTunes[3] = {
    {{0, 1, 76},     {1, 0.5, 79},    {1.5, 0.5, 81}, {2, 1, 79},     {3, 0.5, 76},
     {3.5, 0.5, 74}, {4, 1, 72},      {5, 0.5, 76},   {5.5, 0.5, 74}, {6, 1.5, 72},
     {7.5, 0.5, 69}, {8, 1, 72},      {9, 0.5, 74},   {9.5, 0.5, 76}, {10, 1, 81},
     {11, 0.5, 79},  {11.5, 0.5, 77}, {12, 1, 79},    {13, 0.5, 76},  {13.5, 0.5, 74},
     {14, 1.5, 71},  {15.5, 0.5, 74}},
    {{0, 1, 77},
     {1, 0.5, 76},
     {1.5, 0.5, 74},
     {2, 1, 72},
     {3, 1, 69},
     {4, 1, 71},
     {5, 0.5, 74},
     {5.5, 0.5, 79},
     {6, 1.5, 77},
     {7.5, 0.5, 74},
     {8, 1, 76},
     {9, 1, 79},
     {10, 0.5, 83},
     {10.5, 0.5, 81},
     {11, 1, 79},
     {12, 1.5, 76},
     {13.5, 0.5, 72},
     {14, 1, 69},
     {15, 1, 71}},
    {{0, 0.5, 69},    {0.5, 0.5, 72}, {1, 1, 76},   {2, 0.5, 74},   {2.5, 0.5, 72},
     {3, 1, 69},      {4, 1, 77},     {5, 0.5, 76}, {5.5, 0.5, 77}, {6, 1, 81},
     {7, 1, 77},      {8, 1, 79},     {9, 0.5, 76}, {9.5, 0.5, 72}, {10, 1.5, 76},
     {11.5, 0.5, 79}, {12, 1, 83},    {13, 1, 81},  {14, 1, 79},    {15, 1, 74}},
};

struct Section {
    int prog;         // progression and tune
    song::Vary tune;  // how the tune is played (or None: the arpeggio instead)
    int bass;         // bass figure
    bool busy;        // hi-hats on every eighth
    bool fill;        // a snare fill in the last bar
    bool arp;         // the arpeggio plays
};

const Section kSections[] = {
    {0, song::Vary::Plain, 0, false, false, false},
    {0, song::Vary::Split, 1, true, false, false},
    {1, song::Vary::Plain, 0, false, true, false},
    {1, song::Vary::Octave, 1, true, false, true},
    {0, song::Vary::None, 0, false, false, true},
    {2, song::Vary::Plain, 1, true, false, false},
    {2, song::Vary::Split, 0, true, true, true},
    {0, song::Vary::OctaveSplit, 1, true, true, false},
};
constexpr int kSectionBeats = 16;
constexpr int kSectionCount = int(sizeof(kSections) / sizeof(kSections[0]));

void lead(Buffer& b, double at, const std::vector<Note>& tune, song::Vary vary) {
    for (const Note& n : song::vary(tune, vary)) {
        const double len = n.beats * kBeat;
        note(b, at + n.beat * kBeat, len + 0.25, Wave::Square, 7, midiHz(n.midi), [len](double t) {
            return 0.32f * pluck(t, 0.005, 0.3) * gate(t, len + 0.25, 0.0, 0.25);
        });
    }
}

void bass(Buffer& b, double at, const Chord* chords, int figure) {
    static const std::vector<Note> figures[2] = {
        {{0, 0.9, 0}, {1, 0.45, 12}, {1.5, 0.45, 7}, {2, 0.9, 0}, {3, 0.9, 7}},
        {{0, 0.45, 0},
         {0.5, 0.45, 0},
         {1, 0.45, 12},
         {1.5, 0.45, 0},
         {2, 0.9, 7},
         {3, 0.45, 0},
         {3.5, 0.45, 12}},
    };
    for (int bar = 0; bar < 4; ++bar)
        for (const Note& p : figures[figure]) {
            const double len = p.beats * kBeat;
            note(b, at + (bar * 4 + p.beat) * kBeat, len, Wave::Triangle, 9,
                 midiHz(chords[bar].root + p.midi),
                 [len](double t) { return 0.45f * gate(t, len, 0.006, 0.05); });
        }
}

void arpeggio(Buffer& b, double at, const Chord* chords) {
    const int order[] = {0, 1, 2, 3, 2, 1, 2, 3};
    for (int bar = 0; bar < 4; ++bar) {
        const int tones[4] = {chords[bar].root + 24, chords[bar].third() + 24,
                              chords[bar].root + 31, chords[bar].root + 36};
        for (int i = 0; i < 8; ++i)
            note(b, at + (bar * 4 + i * 0.5) * kBeat, 0.4, Wave::Triangle, 5,
                 midiHz(tones[order[i]]), [](double t) { return 0.2f * pluck(t, 0.003, 0.12); });
    }
}

void drums(Buffer& b, double at, const Section& s, uint32_t seed) {
    for (int beat = 0; beat < kSectionBeats; ++beat) {
        const double t0 = at + beat * kBeat;
        const bool fillBar = s.fill && beat >= 12;
        if (beat % 2 == 0 && !(fillBar && beat >= 14))
            tone(b, t0, 0.25, Wave::Sine, 1, glide(110, 45, 0.08),
                 [](double t) { return 0.55f * pluck(t, 0.002, 0.06); });
        for (int half = 0; half < 2; ++half) {
            if (half == 0 && !s.busy) continue;
            noiseBand(
                b, t0 + half * kBeat / 2, 0.06, seed + uint32_t(beat * 2 + half),
                [](double) { return 6000.0; }, [](double) { return 16000.0; },
                [half](double t) { return (half ? 0.5f : 0.3f) * pluck(t, 0.0005, 0.015); });
        }
        if (fillBar && beat >= 13)  // the snare runs into the next section
            for (int q = 0; q < 2; ++q)
                noiseBand(
                    b, t0 + q * kBeat / 2, 0.12, seed + 500u + uint32_t(beat * 2 + q),
                    [](double) { return 180.0; }, [](double) { return 3500.0; },
                    [beat](double t) {
                        return (0.5f + 0.1f * float(beat - 13)) * pluck(t, 0.001, 0.04);
                    });
    }
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<int16_t> renderMusic() {
    Buffer b(kSectionCount * kSectionBeats * kBeat, /*wrapAround=*/true);
    for (int i = 0; i < kSectionCount; ++i) {
        const Section& s = kSections[i];
        const double at = i * kSectionBeats * kBeat;
        if (s.tune != song::Vary::None) lead(b, at, kTunes[s.prog], s.tune);
        if (s.arp) arpeggio(b, at, kProg[s.prog]);
        bass(b, at, kProg[s.prog], s.bass);
        drums(b, at, s, 100u + uint32_t(i) * 64u);
    }
    return finish(b, 0.6f);
}

}  // namespace sk::synth
