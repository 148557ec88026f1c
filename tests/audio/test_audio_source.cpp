// Audio sources on the silent backend: what would play, with which clip, volume and position,
// and when it stops.

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/core/harness.h"

namespace sk {
namespace {

// ---- Fixture --------------------------------------------------------------------------------

// A mono clip of `seconds` of silence, registered under `path`.
AudioClipRef makeClip(Engine& e, const std::string& path, double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = path;
    c->samples.assign(size_t(seconds * c->sampleRate), 0);
    AudioSystem::of(e).addClip(path, c);
    return c;
}

struct Scene {
    Harness h{{.fps = 50}};  // 0.02 s frames
    AudioClipRef bow, hit, music;
    Scene() {
        h.engine.log.setEcho(false);
        bow = makeClip(h.engine, "sounds/bow", 0.5);
        hit = makeClip(h.engine, "sounds/hit", 0.1);
        music = makeClip(h.engine, "sounds/music", 0.1);
    }
    AudioSystem& audio() { return AudioSystem::of(h.engine); }
    AudioSource& source(const char* name, AudioClipRef clip) {
        auto& s = h.engine.createObject(name).add<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
};

// ---- Playing --------------------------------------------------------------------------------

TEST(AudioSource, PlayTracksTheClipVolumeLoopAndARealTimePosition) {
    Scene s;
    AudioSource& src = s.source("player", s.bow);
    src.volume = 0.7f;
    src.play();
    ASSERT_EQ(s.audio().voices().size(), 1u);
    VoiceInfo v = s.audio().voices()[0];
    EXPECT_EQ(v.source, &src);
    EXPECT_EQ(v.clip, s.bow);
    EXPECT_FLOAT_EQ(v.volume, 0.7f);
    EXPECT_FLOAT_EQ(v.mixerVolume, 0.7f);
    EXPECT_FALSE(v.loop);
    EXPECT_EQ(v.channel, -1);
    EXPECT_DOUBLE_EQ(src.time(), 0.0);
    EXPECT_TRUE(src.isPlaying());
    s.h.step(5);
    EXPECT_NEAR(src.time(), 0.1, 1e-9);
    s.h.engine.time.setTimeScale(0);  // a pause does not stop or slow sounds
    s.h.step(5);
    EXPECT_NEAR(src.time(), 0.2, 1e-9);
    EXPECT_TRUE(src.isPlaying());
}

TEST(AudioSource, AOneShotEndsWhenItsDurationHasPassedAndALoopGoesOn) {
    Scene s;
    AudioSource& once = s.source("once", s.hit);  // 0.1 s
    AudioSource& loop = s.source("loop", s.music);
    loop.loop = true;
    once.play();
    loop.play();
    s.h.step(4);  // 0.08 s
    EXPECT_TRUE(once.isPlaying());
    s.h.step(2);  // 0.12 s
    EXPECT_FALSE(once.isPlaying());
    EXPECT_DOUBLE_EQ(once.time(), 0.0);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_NEAR(loop.time(), 0.02, 1e-9);  // wrapped
    s.h.step(50);
    EXPECT_TRUE(loop.isPlaying());
    loop.stop();
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(s.audio().playingCount(), 0u);
}

TEST(AudioSource, VolumeChangesReachThePlayingSound) {
    Scene s;
    AudioSource& music = s.source("bg", s.music);
    music.loop = true;
    music.volume = 0.5f;
    music.play();
    s.h.step(1);
    music.volume = 0;  // the runner's music button
    EXPECT_FLOAT_EQ(s.audio().voices()[0].mixerVolume, 0.5f);
    s.h.step(1);
    EXPECT_FLOAT_EQ(s.audio().voices()[0].mixerVolume, 0.f);
    EXPECT_TRUE(music.isPlaying());  // muted, not stopped
    music.volume = 1.6f;
    s.h.step(1);
    EXPECT_FLOAT_EQ(s.audio().voices()[0].mixerVolume, 1.f);  // held to 0..1
}

TEST(AudioSource, ANewClipPlayedOnASharedSourceCutsOffTheOldOne) {
    // The archery cue player: one source that every cue sets a clip on and plays.
    Scene s;
    AudioSource& cues = s.source("gameManage", s.bow);
    cues.play();
    s.h.step(3);
    cues.clip = s.hit;
    cues.play();
    ASSERT_EQ(s.audio().voices().size(), 1u);
    EXPECT_EQ(s.audio().voices()[0].clip, s.hit);
    EXPECT_DOUBLE_EQ(cues.time(), 0.0);  // from the start
    s.h.step(3);
    EXPECT_NEAR(cues.time(), 0.06, 1e-9);

    // Only a new clip, no play: the source stops being busy at once, the sound in the pass.
    cues.clip = s.bow;
    EXPECT_FALSE(cues.isPlaying());
    EXPECT_EQ(s.audio().playingCount(), 1u);
    s.h.step(1);
    EXPECT_EQ(s.audio().playingCount(), 0u);
}

TEST(AudioSource, EachSourcePlaysItsOwnSound) {
    Scene s;
    AudioSource& coin = s.source("coin", s.bow);
    AudioSource& land = s.source("land", s.hit);
    coin.play();
    land.play();
    EXPECT_EQ(s.audio().playingCount(), 2u);
    coin.play();  // again: still one sound for this source
    EXPECT_EQ(s.audio().playingCount(), 2u);
    coin.stop();
    EXPECT_FALSE(coin.isPlaying());
    EXPECT_TRUE(land.isPlaying());
}

// ---- Falling silent -------------------------------------------------------------------------

TEST(AudioSource, ASwitchedOffOrDestroyedSourceFallsSilent) {
    struct Case {
        const char* what;
        void (*silence)(Engine&, AudioSource&);
    };
    const Case cases[] = {
        {"disabled", [](Engine&, AudioSource& a) { a.enabled = false; }},
        {"object switched off", [](Engine&, AudioSource& a) { a.object().setActive(false); }},
        {"parent switched off",
         [](Engine&, AudioSource& a) { a.object().parent()->setActive(false); }},
        {"object destroyed", [](Engine& e, AudioSource& a) { e.destroy(a.object()); }},
        {"component destroyed", [](Engine& e, AudioSource& a) { e.destroy(a); }},
    };
    for (const Case& c : cases) {
        Scene s;
        SceneObject& parent = s.h.engine.createObject("runner");
        AudioSource& src = parent.addChild("sounds").add<AudioSource>();
        src.clip = s.bow;
        src.play();
        s.h.step(1);
        c.silence(s.h.engine, src);
        s.h.step(1);
        EXPECT_EQ(s.audio().playingCount(), 0u) << c.what;
    }
    Scene s;
    AudioSource& off = s.source("off", s.bow);
    off.enabled = false;
    off.play();  // a disabled source does not start
    EXPECT_EQ(s.audio().playingCount(), 0u);
}

// ---- Copies, first run, errors --------------------------------------------------------------

TEST(AudioSource, ACopyDoesNotInheritTheSoundAndCanPlayOnFirstRun) {
    Scene s;
    AudioSource& src = s.source("music", s.music);
    src.loop = true;
    src.playOnFirstRun = true;
    s.h.step(1);
    ASSERT_TRUE(src.isPlaying());
    SceneObject& copy = s.h.engine.spawn(src.object());
    AudioSource& c = *copy.get<AudioSource>();
    EXPECT_FALSE(c.isPlaying());
    EXPECT_EQ(c.clip, s.music);
    s.h.step(1);  // its own first run starts it
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(s.audio().playingCount(), 2u);
}

// A clip handed out before its samples came (the browser synthesises them on another thread):
// the music waits silently and starts from its beginning once they are there; a one-shot played
// meanwhile is dropped, not played late.
TEST(AudioSource, ALateClipsLoopWaitsForItsSamplesAndAOneShotIsDropped) {
    Scene s;
    auto late = std::make_shared<AudioClip>();
    late->name = "sounds/music";
    late->late = true;
    auto lateShot = std::make_shared<AudioClip>(*late);
    lateShot->name = "sounds/coin";
    AudioSource& music = s.source("music", late);
    music.loop = true;
    AudioSource& coin = s.source("coin", lateShot);
    music.play();
    coin.play();
    EXPECT_FALSE(coin.isPlaying());
    ASSERT_EQ(s.audio().voices().size(), 1u);
    EXPECT_FALSE(s.audio().voices()[0].mixerPlaying) << "nothing reaches the backend yet";
    s.h.step(10);
    ASSERT_EQ(s.audio().voices().size(), 1u) << "the loop still waits";
    EXPECT_FALSE(s.audio().voices()[0].mixerPlaying);

    late->samples.assign(size_t(0.5 * late->sampleRate), 0);  // the samples come, between frames
    late->late = false;
    s.h.step(1);
    ASSERT_EQ(s.audio().voices().size(), 1u);
    EXPECT_TRUE(s.audio().voices()[0].mixerPlaying);
    EXPECT_DOUBLE_EQ(music.time(), 0.0) << "from the beginning, in the pass they came in";
    s.h.step(5);
    EXPECT_NEAR(music.time(), 0.1, 1e-9);
    music.stop();
    EXPECT_TRUE(s.audio().voices().empty());
}

TEST(AudioSource, PlayWithoutAClipIsReported) {
    Scene s;
    AudioSource& src = s.source("runner", nullptr);
    src.play();
    EXPECT_FALSE(src.isPlaying());
    EXPECT_TRUE(s.h.engine.log.contains(
        "runner: AudioSource.play with no clip; set its clip (loadAudioClip)", LogLevel::Error));
}

// A system that, in its first physics step, makes a sound before the audio system exists, so the
// audio system is made while the engine is calling its systems.
class FirstSoundSystem : public System {
  public:
    AudioClipRef clip;
    AudioSource* made = nullptr;
    const char* systemName() const override { return "first sound"; }
    void physicsStep(Engine& e) override {
        if (made) return;
        made = &e.createObject("landing").add<AudioSource>();
        made->clip = clip;
        made->play();
    }
};
class IdleSystem : public System {
  public:
    int frames = 0;
    const char* systemName() const override { return "idle"; }
    void frame(Engine&) override { ++frames; }
};

TEST(AudioSystem, MadeOnFirstUseInsideAnotherSystemsPass) {
    Harness h({.fps = 50});
    h.engine.log.setEcho(false);
    auto first = std::make_unique<FirstSoundSystem>();
    FirstSoundSystem* sys = first.get();
    auto clip = std::make_shared<AudioClip>();
    clip->samples.assign(44100, 0);
    sys->clip = clip;
    h.engine.addSystem(std::move(first));
    auto idle = std::make_unique<IdleSystem>();
    IdleSystem* idleSys = idle.get();
    h.engine.addSystem(std::move(idle));
    h.step(3);
    ASSERT_NE(sys->made, nullptr);
    EXPECT_TRUE(sys->made->isPlaying());
    EXPECT_EQ(idleSys->frames, 3);
}

}  // namespace
}  // namespace sk
