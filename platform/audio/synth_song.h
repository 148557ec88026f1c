// What the two music recipes share: notes on a beat grid, chords, and the variations that let a
// tune come back changed (split into neighbour notes, an octave up), all in the notes of C major
// (which are also D Dorian's).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <vector>

namespace sk::synth::song {

// A note: starts at `beat`, lasts `beats`, MIDI pitch (or an offset from a root in a figure).
struct Note {
    double beat, beats;
    int midi;
};

// A chord by its root (MIDI) and whether its third is major.
struct Chord {
    int root;
    bool major;
    int third() const { return root + (major ? 4 : 3); }
    int fifth() const { return root + 7; }
};

enum class Vary { None, Plain, Split, Octave, OctaveSplit };

// The next note of C major above `midi`.
inline int stepUp(int midi) {
    static const int up[12] = {2, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 1};  // semitones to the next
    const int pc = ((midi % 12) + 12) % 12;
    return midi + up[pc];
}

// The tune as a variation plays it: Split turns every note of a beat or more into the note and
// its upper neighbour, half each; Octave plays the first half of the tune an octave up;
// OctaveSplit does both. Plain and None leave it as it is.
inline std::vector<Note> vary(const std::vector<Note>& tune, Vary how) {
    std::vector<Note> out;
    const double half = tune.empty() ? 0 : (tune.back().beat + tune.back().beats) / 2;
    for (const Note& n : tune) {
        const bool octave = (how == Vary::Octave || how == Vary::OctaveSplit) && n.beat < half;
        const int pitch = n.midi + (octave ? 12 : 0);
        if ((how == Vary::Split || how == Vary::OctaveSplit) && n.beats >= 1) {
            out.push_back({n.beat, n.beats / 2, pitch});
            out.push_back({n.beat + n.beats / 2, n.beats / 2, stepUp(pitch)});
        } else {
            out.push_back({n.beat, n.beats, pitch});
        }
    }
    return out;
}

}  // namespace sk::synth::song
