// The mix's headroom: what each clip reaches the mixer at (the source's volume × the clip's mix
// level), and the budget of every group of sounds that can ring at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/mix.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

// The peak of a clip as the mixer gets it, at a source volume (fraction of full scale).
float mixedPeak(Engine& e, const std::string& name, float volume) {
    AudioClipRef clip = loadAudioClip(e, "sounds/" + name);
    if (!clip) return 1.f;
    int peak = 0;
    for (int16_t v : clip->samples) peak = std::max(peak, std::abs(int(v)));
    return float(peak) / 32768.f * clip->mixLevel * volume;
}

struct Part {
    std::vector<std::string> anyOf;  // one of these plays (they share a source): the loudest counts
    float volume;                    // the source's volume as the scene sets it
};

TEST(Mix, EveryGroupOfSoundsThatCanOverlapStaysBelowMinusOneDbfsAtItsPeaks) {
    Harness h;
    h.engine.log.setEcho(false);
    const std::vector<std::string> cues = {"bow",   "arrow_hit", "heart", "jump",
                                           "happy", "angry",     "hurt",  "dead"};
    const struct {
        const char* what;
        std::vector<Part> parts;
    } groups[] = {
        {"a runner landing on a bonus marker with a coin, beating the best",
         {{{"music"}, 0.5f},
          {{"land"}, 1},
          {{"coin"}, 1},
          {{"bonus", "bonus1", "bonus2", "bonus3", "bonus4", "bonus5"}, 1},
          {{"hop"}, 1},
          {{"best"}, 1},
          {{"click"}, 1}}},
        {"a runner's fall", {{{"music"}, 0.5f}, {{"death"}, 1}, {{"click"}, 1}}},
        {"the countdown", {{{"music"}, 0.5f}, {{"tick", "go"}, 1}, {{"click"}, 1}}},
        {"coins spent or paid on the menus",
         {{{"music"}, 0.5f}, {{"purchase", "reward"}, 1}, {{"coin"}, 1}, {{"click"}, 1}}},
        {"an archery cue as the win or lose screen shows",
         {{{"duel_music"}, 0.5f}, {cues, 1}, {{"win", "lose"}, 1}, {{"click"}, 1}}},
    };
    for (const auto& g : groups) {
        float sum = 0;
        for (const Part& p : g.parts) {
            float loudest = 0;
            for (const std::string& name : p.anyOf)
                loudest = std::max(loudest, mixedPeak(h.engine, name, p.volume));
            sum += loudest;
        }
        EXPECT_LE(sum, mix::kCeiling) << g.what;
    }
    EXPECT_TRUE(h.engine.log.entries().empty()) << "a clip of the table is missing";
}

// The loudest 100 ms of clips as the mixer gets them, in dBFS: `parts` start at their offsets
// (seconds) and add up.
double shortTermLevel(Engine& e, const std::vector<std::pair<std::string, double>>& parts,
                      float volume = 1.f) {
    std::vector<double> mixed;
    for (const auto& [name, offset] : parts) {
        AudioClipRef clip = loadAudioClip(e, "sounds/" + name);
        if (!clip) return 0;
        const size_t at = size_t(offset * 44100);
        if (mixed.size() < at + clip->samples.size()) mixed.resize(at + clip->samples.size());
        for (size_t i = 0; i < clip->samples.size(); ++i)
            mixed[at + i] += clip->samples[i] / 32768.0 * clip->mixLevel * volume;
    }
    double loudest = 0;
    const size_t window = 4410;
    for (size_t from = 0; from + window <= mixed.size() || from == 0; from += window / 4) {
        double sum = 0;
        for (size_t i = from; i < from + window && i < mixed.size(); ++i)
            sum += mixed[i] * mixed[i];
        loudest = std::max(loudest, sum / double(window));
        if (from + window > mixed.size()) break;
    }
    return 10 * std::log10(loudest + 1e-12);
}

// The death sound sits in line with a landing (its thud with the next bounce's hop) and a few
// dB over the music, not 14 dB over it as it did.
TEST(Mix, TheDeathIsAsLoudAsALandingAndAFewDbOverTheMusic) {
    Harness h;
    h.engine.log.setEcho(false);
    const double death = shortTermLevel(h.engine, {{"death", 0}});
    const double landing = shortTermLevel(h.engine, {{"land", 0}, {"hop", 0.02}});
    const double music = shortTermLevel(h.engine, {{"music", 0}}, 0.5f);
    std::printf("loudest 100 ms: death %.1f, landing %.1f, music %.1f dBFS\n", death, landing,
                music);
    EXPECT_NEAR(death, landing, 3.0);
    EXPECT_GT(death - music, 2.0);
    EXPECT_LT(death - music, 8.0);
}

TEST(Mix, TheMixerGetsTheSourcesVolumeTimesTheClipsLevel) {
    Harness h;
    h.engine.log.setEcho(false);
    AudioSource& land = h.engine.createObject("land").add<AudioSource>();
    land.clip = loadAudioClip(h.engine, "sounds/land");
    ASSERT_NE(land.clip, nullptr);
    EXPECT_FLOAT_EQ(land.clip->mixLevel, mix::level("sounds/land"));
    EXPECT_LT(land.clip->mixLevel, 0.5f);  // a loud thud, kept down in the mix
    land.volume = 0.5f;
    land.play();
    h.step(1);
    ASSERT_EQ(AudioSystem::of(h.engine).voices().size(), 1u);
    EXPECT_FLOAT_EQ(AudioSystem::of(h.engine).voices()[0].mixerVolume, 0.5f * land.clip->mixLevel);
    land.volume = 0;  // the effects mute still silences it
    h.step(1);
    EXPECT_FLOAT_EQ(AudioSystem::of(h.engine).voices()[0].mixerVolume, 0.f);
}

TEST(Mix, LevelsAreByResourcePathAndUnnamedClipsPlayAtFullLevel) {
    const struct {
        const char* path;
        bool full;
    } cases[] = {{"sounds/land", false},
                 {"sounds/land.wav", false},
                 {"sounds/duel_music", false},
                 {"sounds/beep", true},
                 {"land", true},
                 {"", true}};
    for (const auto& c : cases) {
        const float l = mix::level(c.path);
        EXPECT_GT(l, 0.f) << c.path;
        if (c.full)
            EXPECT_EQ(l, 1.f) << c.path;
        else
            EXPECT_LT(l, 1.f) << c.path;
    }
}

}  // namespace
}  // namespace sk
