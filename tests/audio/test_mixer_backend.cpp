// The SDL2_mixer backend, through SDL's "dummy" audio driver (a device that plays into nothing),
// and the fallback when no audio device can be opened.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

AudioClipRef tone(double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->samples.resize(size_t(seconds * c->sampleRate));
    for (size_t i = 0; i < c->samples.size(); ++i)
        c->samples[i] = int16_t(8000 * ((i / 50) % 2 ? 1 : -1));
    return c;
}

const VoiceInfo* voiceOf(const std::vector<VoiceInfo>& voices, const AudioSource& s) {
    for (const VoiceInfo& v : voices)
        if (v.source == &s) return &v;
    return nullptr;
}

TEST(MixerBackend, PlaysEachSourceOnItsOwnMixerChannel) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    ASSERT_TRUE(useAudioDevice(h.engine));
    EXPECT_TRUE(h.engine.log.contains("audio: playing through SDL2_mixer (dummy driver)"));
    AudioClipRef longTone = tone(5), shortTone = tone(3);

    AudioSource& music = h.engine.createObject("music").add<AudioSource>();
    AudioSource& cues = h.engine.createObject("cues").add<AudioSource>();
    music.clip = longTone;
    music.loop = true;
    music.volume = 0.5f;
    cues.clip = longTone;
    music.play();
    cues.play();
    h.step(1);
    {
        const auto voices = AudioSystem::of(h.engine).voices();
        ASSERT_EQ(voices.size(), 2u);
        EXPECT_GE(voices[0].channel, 0);
        EXPECT_GE(voices[1].channel, 0);
        EXPECT_NE(voices[0].channel, voices[1].channel);
        EXPECT_TRUE(voices[0].mixerPlaying && voices[1].mixerPlaying);
        EXPECT_FLOAT_EQ(voiceOf(voices, music)->mixerVolume, 0.5f);  // as the mixer has it
    }

    music.volume = 0.25f;  // reaches the mixer channel while it plays
    h.step(1);
    EXPECT_FLOAT_EQ(voiceOf(AudioSystem::of(h.engine).voices(), music)->mixerVolume, 0.25f);

    cues.clip = shortTone;  // a new clip played on the same source replaces the old sound
    cues.play();
    h.step(1);
    {
        const auto voices = AudioSystem::of(h.engine).voices();
        ASSERT_EQ(voices.size(), 2u);
        const VoiceInfo* c = voiceOf(voices, cues);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->clip, shortTone);
        EXPECT_TRUE(c->mixerPlaying);
        EXPECT_NE(c->channel, voiceOf(voices, music)->channel);
    }

    music.stop();
    cues.stop();
    EXPECT_EQ(AudioSystem::of(h.engine).playingCount(), 0u);
}

TEST(MixerBackend, WithoutADeviceLogsOneLineAndTracksSoundsSilently) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    EXPECT_FALSE(useAudioDevice(h.engine));
    ASSERT_EQ(h.engine.log.entries().size(), 1u);
    EXPECT_EQ(h.engine.log.entries()[0].level, LogLevel::Info);
    EXPECT_TRUE(h.engine.log.entries()[0].text.starts_with("audio: no audio device ("));
    EXPECT_STREQ(AudioSystem::of(h.engine).backendName(), "silent");
    AudioSource& s = h.engine.createObject("coin").add<AudioSource>();
    s.clip = tone(0.5);
    s.play();
    h.step(5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.1, 1e-9);
    EXPECT_EQ(h.engine.log.entries().size(), 1u);
}

// A window run opens the device after its first frame is shown, when the scene has already
// started its music and maybe a cue: they go on through the device, and their place in the
// book runs on from when they started.
TEST(MixerBackend, SoundsStartedBeforeTheDeviceOpensPlayThroughIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    AudioSource& music = h.engine.createObject("music").add<AudioSource>();
    AudioSource& cue = h.engine.createObject("cue").add<AudioSource>();
    AudioSource& ended = h.engine.createObject("ended").add<AudioSource>();
    music.clip = tone(5);
    music.loop = true;
    music.volume = 0.5f;
    cue.clip = tone(3);
    ended.clip = tone(0.02);
    music.play();
    cue.play();
    ended.play();
    h.step(5);
    ASSERT_FALSE(ended.isPlaying());
    ASSERT_TRUE(useAudioDevice(h.engine));
    h.step(1);
    const auto voices = AudioSystem::of(h.engine).voices();
    ASSERT_EQ(voices.size(), 2u);  // the finished one stays finished
    for (const AudioSource* s : {&music, &cue}) {
        const VoiceInfo* v = voiceOf(voices, *s);
        ASSERT_NE(v, nullptr) << s->object().name;
        EXPECT_GE(v->channel, 0) << s->object().name;
        EXPECT_TRUE(v->mixerPlaying) << s->object().name;
        EXPECT_NEAR(v->position, 0.12, 1e-9) << s->object().name;
    }
    EXPECT_NE(voiceOf(voices, music)->channel, voiceOf(voices, cue)->channel);
    EXPECT_FLOAT_EQ(voiceOf(voices, music)->mixerVolume, 0.5f);
    EXPECT_TRUE(voiceOf(voices, music)->loop);
    music.stop();  // the handle the device gave is the one stopped
    h.step(1);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(cue.isPlaying());
    for (const LogEntry& e : h.engine.log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace
}  // namespace sk
