// Recipes of the sound effects: the runner's coin, landing, bonus and death, and the archery
// duel's cues. Each is a short mix of tones and noise built from synth_dsp.h.

// ---- Includes -------------------------------------------------------------------------------
#include <algorithm>

#include "platform/audio/synth.h"
#include "platform/audio/synth_dsp.h"

namespace sk::synth {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The returned function holds its own copy of v, so it stays valid after this call ends. It suits
// noiseBand edges that stay put, where bow passes glide instead.
auto constant(double v) {
    return [v](double) { return v; };
}

// A struck bell at `hz`: inharmonic partials that die away at different rates.
void bell(Buffer& b, double start, double hz, float gain) {
    // Multiples of hz for the five partials. Past the second they are not whole numbers, which
    // makes the sound metallic. With C7 at about 2093 Hz the top one lies near 18.7 kHz.
    static const double ratio[] = {1.0, 2.0, 2.76, 5.40, 8.93};
    static const float level[] = {1.0f, 0.55f, 0.40f, 0.22f, 0.12f};
    // Higher partials get shorter decays, so the strike is bright and the ring that follows is
    // close to a pure tone.
    static const double tau[] = {0.55, 0.40, 0.28, 0.16, 0.09};
    for (int p = 0; p < 5; ++p)
        note(b, start, 1.6, Wave::Sine, 1, hz * ratio[p],
             [=](double t) { return gain * level[p] * pluck(t, 0.002, tau[p]); });
}

// A low body thud: a sine that drops in pitch, with a short burst of dull noise.
void thud(Buffer& b, double start, double f0, double f1, double tau, uint32_t seed) {
    // Every length here scales with tau, so one number sets the size of the thud. With land's 0.06
    // the sine lasts 0.36 s, its glide takes 0.12 s and the noise lasts 0.18 s.
    tone(b, start, tau * 6, Wave::Sine, 1, glide(f0, f1, tau * 2),
         [=](double t) { return pluck(t, 0.003, tau); });
    // The noise decays at about a third of tau (0.021 s for land), so it marks only the impact and
    // leaves the sine to carry the body.
    noiseBand(b, start, tau * 3, seed, constant(30), constant(450),
              [=](double t) { return 2.5f * pluck(t, 0.001, tau * 0.35); });
}

std::vector<int16_t> coin() {
    Buffer b(0.38);
    // The first note is gated to end at 0.085 s, exactly where the second starts. The second is
    // plucked instead, so it rings until 0.375 s, just inside the 0.38 s buffer.
    note(b, 0.0, 0.085, Wave::Square, 7, midiHz(83),  // B5
         [](double t) { return gate(t, 0.085, 0.002, 0.01); });
    note(b, 0.085, 0.29, Wave::Square, 7, midiHz(88),  // E6
         [](double t) { return pluck(t, 0.002, 0.09); });
    return finish(b, 0.8f);
}

std::vector<int16_t> land() {
    Buffer b(0.32);
    thud(b, 0.0, 150, 48, 0.06, 11);
    return finish(b, 0.9f);
}

std::vector<int16_t> bonus() {
    Buffer b(1.5);
    // The bells start 0.12 s apart and each is quieter than the last. They overlap, so the three
    // pitches build up into one chord.
    bell(b, 0.0, midiHz(84), 1.0f);   // C6
    bell(b, 0.12, midiHz(91), 0.8f);  // G6
    bell(b, 0.24, midiHz(96), 0.6f);  // C7
    return finish(b, 0.8f);
}

// The bonus chime of a streak's later landings, `step` notes up the major scale from C6 (a
// landing in a streak comes every half second or so: the chime is shorter than the first).
std::vector<int16_t> bonusStep(int step) {
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    const double root = 84 + scale[std::clamp(step, 0, 7)];
    Buffer b(0.9);
    bell(b, 0.0, midiHz(root), 1.0f);
    bell(b, 0.1, midiHz(root + 7), 0.8f);
    bell(b, 0.2, midiHz(root + 12), 0.6f);
    return finish(b, 0.8f);
}

std::vector<int16_t> death() {
    Buffer b(1.1);
    // The pitch falls with a 3% wobble seven times a second. The last function weights harmonic n
    // and darkens the tone as it falls: for n = 10 it gives exp(-1.5), about 0.22, at the start,
    // but exp(-5.5), about 0.004, after one second.
    tone(
        b, 0.0, 1.1, Wave::Saw, 12,
        [](double t) { return glide(540, 105, 0.9)(t) * (1 + 0.03 * std::sin(kTwoPi * 7 * t)); },
        [](double t) { return gate(t, 1.1, 0.01, 0.35); },
        [](double t, int n) { return float(std::exp(-double(n) * (0.15 + 0.4 * t))); });
    return finish(b, 0.8f);
}

std::vector<int16_t> bow() {
    Buffer b(0.5);
    pluckedString(b, 0.0, 98, 0.4, 0.8f, 23);
    noiseBand(b, 0.01, 0.45, 29, glide(900, 300, 0.3), glide(4200, 1200, 0.3), [](double t) {
        return 1.6f * float(t < 0.04 ? t / 0.04 : std::exp(-(t - 0.04) / 0.1));
    });
    return finish(b, 0.8f);
}

std::vector<int16_t> arrowHit() {
    Buffer b(0.3);
    // 690 Hz is not a whole multiple of 210 Hz, so the two sines read as a knock and not as a
    // note. The upper one and the noise die first.
    note(b, 0.0, 0.3, Wave::Sine, 1, 210, [](double t) { return pluck(t, 0.001, 0.05); });
    note(b, 0.0, 0.3, Wave::Sine, 1, 690, [](double t) { return 0.5f * pluck(t, 0.001, 0.03); });
    noiseBand(b, 0.0, 0.08, 31, constant(200), constant(1800),
              [](double t) { return 2.0f * pluck(t, 0.0005, 0.012); });
    return finish(b, 0.9f);
}

std::vector<int16_t> heart() {
    Buffer b(0.6);
    const double notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    // Each note starts 0.07 s after the one before and is shortened by the same amount, so all
    // four end with the buffer: the last starts at 0.21 s and lasts 0.39 s.
    for (int i = 0; i < 4; ++i)
        note(b, 0.07 * i, 0.6 - 0.07 * i, Wave::Triangle, 5, midiHz(notes[i]),
             [](double t) { return pluck(t, 0.003, 0.12); });
    return finish(b, 0.75f);
}

std::vector<int16_t> win() {
    Buffer b(1.7);
    // Used twice: as the rising run, and again below as the chord under the held note.
    const double run[] = {72, 76, 79};  // C5 E5 G5, then a held C6 over the chord
    for (int i = 0; i < 3; ++i)
        note(b, 0.15 * i, 0.16, Wave::Saw, 10, midiHz(run[i]),
             [](double t) { return gate(t, 0.16, 0.008, 0.03); });
    // Starts at 0.45 s, the next 0.15 s step after the three run notes, and lasts 1.25 s to fill
    // the buffer exactly. Changing the run's spacing means moving this start and the chord's.
    tone(
        b, 0.45, 1.25, Wave::Saw, 10,
        [](double t) { return midiHz(84) * (1 + 0.006 * std::sin(kTwoPi * 5.5 * t)); },
        [](double t) { return gate(t, 1.25, 0.01, 0.5); });
    // Three chord notes sound at once, so each is kept at 0.35 to stay under the held note.
    for (double n : run)
        note(b, 0.45, 1.25, Wave::Triangle, 5, midiHz(n),
             [](double t) { return 0.35f * gate(t, 1.25, 0.02, 0.6); });
    return finish(b, 0.8f);
}

std::vector<int16_t> lose() {
    Buffer b(2.1);
    const double notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4: "wah wah wah waaah"
    // The starts are 0.45 s apart and the first three notes last 0.4 s, which leaves a short gap
    // between them. The last starts at 1.35 s and its 0.75 s reach the buffer's end at 2.1 s.
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        const double len = last ? 0.75 : 0.4;
        const double hz = midiHz(notes[i]);
        tone(
            b, 0.45 * i, len, Wave::Saw, 14,
            [=](double t) { return last ? hz * (1 + 0.02 * std::sin(kTwoPi * 5 * t)) : hz; },
            [=](double t) { return gate(t, len, 0.02, last ? 0.3 : 0.08); },
            // The mute opens and closes on each note: brightness rises, then falls.
            [=](double t, int n) {
                // Runs from 0 through 1 at mid-note and back to 0. Harmonic 5 thus goes from
                // exp(-5), about 0.007, up to exp(-1), about 0.37. The clamp keeps the sine from
                // turning negative past the note's end, where the divisor below could reach zero.
                const double open = std::sin(3.14159 * std::min(t / len, 1.0));
                return float(std::exp(-double(n) / (1.0 + 4.0 * open)));
            });
    }
    return finish(b, 0.8f);
}

std::vector<int16_t> jump() {
    Buffer b(0.2);
    // The pitch triples, an octave and a fifth, within the first 0.16 s.
    tone(b, 0.0, 0.2, Wave::Square, 7, glide(280, 840, 0.16),
         [](double t) { return gate(t, 0.2, 0.004, 0.06); });
    return finish(b, 0.7f);
}

std::vector<int16_t> happy() {
    Buffer b(0.5);
    tone(
        b, 0.0, 0.5, Wave::Triangle, 7,
        [](double t) {
            // Both parts give 900 Hz at 0.1 s (620 + 2800 * 0.1), so the rise runs into the held
            // call without a jump.
            const double f = t < 0.1 ? 620 + 2800 * t : 900;  // a quick rise, then a held call
            return f * (1 + (t > 0.12 ? 0.025 * std::sin(kTwoPi * 9 * t) : 0));
        },
        [](double t) { return gate(t, 0.5, 0.01, 0.2); });
    return finish(b, 0.75f);
}

std::vector<int16_t> angry() {
    Buffer b(0.6);
    Buffer raw(0.6);
    tone(raw, 0.0, 0.6, Wave::Saw, 20, glide(92, 78, 0.6), [](double t) {
        const double tremolo = 0.6 + 0.4 * std::sin(kTwoPi * 26 * t);  // the rolling "grr"
        return float(tremolo) * gate(t, 0.6, 0.02, 0.15);
    });
    LowPass dull(1400);
    for (size_t i = 0; i < raw.size(); ++i) b.s[i] = dull(std::tanh(2.5f * raw.s[i]));
    return finish(b, 0.8f);
}

std::vector<int16_t> hurt() {
    Buffer b(0.35);
    tone(b, 0.0, 0.35, Wave::Square, 9, glide(720, 240, 0.3),
         [](double t) { return gate(t, 0.35, 0.005, 0.12); });
    noiseBand(b, 0.0, 0.05, 41, constant(400), constant(3000),
              [](double t) { return 1.5f * pluck(t, 0.001, 0.015); });
    return finish(b, 0.8f);
}

std::vector<int16_t> dead() {
    Buffer b(1.3);
    // The thud is the fall itself. The quieter tone starts 0.05 s later, so it does not blur the
    // impact, and sinks two octaves from 300 to 75 Hz.
    thud(b, 0.0, 110, 36, 0.09, 43);
    tone(b, 0.05, 1.2, Wave::Triangle, 7, glide(300, 75, 1.0),
         [](double t) { return 0.5f * gate(t, 1.2, 0.05, 0.6); });
    return finish(b, 0.85f);
}

std::vector<int16_t> click() {
    Buffer b(0.05);
    note(b, 0.0, 0.05, Wave::Sine, 1, 1850, [](double t) { return pluck(t, 0.0003, 0.007); });
    // An octave above the first sine, weaker and gone sooner, so it only sharpens the attack.
    note(b, 0.0, 0.05, Wave::Sine, 1, 3700,
         [](double t) { return 0.3f * pluck(t, 0.0003, 0.004); });
    return finish(b, 0.6f, 0.001);
}

// The countdown's tick: a short wooden knock.
std::vector<int16_t> tick() {
    Buffer b(0.12);
    note(b, 0.0, 0.12, Wave::Sine, 1, 1320, [](double t) { return pluck(t, 0.0005, 0.02); });
    note(b, 0.0, 0.12, Wave::Sine, 1, 2640,
         [](double t) { return 0.35f * pluck(t, 0.0005, 0.01); });
    noiseBand(b, 0.0, 0.02, 61, constant(1500), constant(5000),
              [](double t) { return 1.2f * pluck(t, 0.0003, 0.004); });
    return finish(b, 0.8f, 0.001);
}

// The countdown's last beat, as the run starts: a brighter double knock a fifth up.
std::vector<int16_t> go() {
    Buffer b(0.3);
    for (int i = 0; i < 2; ++i)
        note(b, 0.06 * i, 0.24, Wave::Triangle, 5, midiHz(88 + 7 * i),  // E6, B6
             [](double t) { return pluck(t, 0.001, 0.07); });
    return finish(b, 0.8f);
}

// A new best score: a quick rising fanfare, C6 E6 G6 and a ringing C7.
std::vector<int16_t> best() {
    Buffer b(0.9);
    const double run[] = {84, 88, 91};
    for (int i = 0; i < 3; ++i)
        note(b, 0.07 * i, 0.12, Wave::Square, 7, midiHz(run[i]),
             [](double t) { return 0.7f * gate(t, 0.12, 0.003, 0.03); });
    bell(b, 0.21, midiHz(96), 0.9f);
    note(b, 0.21, 0.65, Wave::Triangle, 5, midiHz(84),
         [](double t) { return 0.5f * gate(t, 0.65, 0.01, 0.4); });
    return finish(b, 0.8f);
}

// Coins spent: a register's "ka-ching", a dull clack and then two bright bells.
std::vector<int16_t> purchase() {
    Buffer b(0.7);
    noiseBand(b, 0.0, 0.05, 71, constant(300), constant(2500),
              [](double t) { return 2.0f * pluck(t, 0.0005, 0.012); });
    bell(b, 0.06, midiHz(93), 0.8f);  // A6
    bell(b, 0.12, midiHz(98), 0.7f);  // D7
    return finish(b, 0.8f);
}

// Coins paid out: a shower of coin blips running up the scale.
std::vector<int16_t> reward() {
    Buffer b(0.75);
    const double notes[] = {79, 83, 86, 88, 91};  // G5 B5 D6 E6 G6
    for (int i = 0; i < 5; ++i)
        note(b, 0.08 * i, 0.3, Wave::Square, 7, midiHz(notes[i]),
             [](double t) { return pluck(t, 0.002, 0.07); });
    bell(b, 0.4, midiHz(96), 0.5f);
    return finish(b, 0.8f);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::vector<int16_t> renderEffect(std::string_view name) {
    if (name == "coin") return coin();
    if (name == "land") return land();
    if (name == "bonus") return bonus();
    if (name.size() == 6 && name.starts_with("bonus") && name[5] >= '1' && name[5] <= '7')
        return bonusStep(name[5] - '0');
    if (name == "death") return death();
    if (name == "bow") return bow();
    if (name == "arrow_hit") return arrowHit();
    if (name == "heart") return heart();
    if (name == "win") return win();
    if (name == "lose") return lose();
    if (name == "jump" || name == "hop") return jump();
    if (name == "happy") return happy();
    if (name == "angry") return angry();
    if (name == "hurt") return hurt();
    if (name == "dead") return dead();
    if (name == "click") return click();
    if (name == "tick") return tick();
    if (name == "go") return go();
    if (name == "best") return best();
    if (name == "purchase") return purchase();
    if (name == "reward") return reward();
    return {};
}

}  // namespace sk::synth
