// Audio: clips loaded by resource path, and AudioSource components that play them.
//
// Clips are the game's own synthesised sounds, found by resource path: "sounds/NAME" is the file
// sounds/NAME.wav of the asset folder (SKARVEL_ASSET_DIR, written at build time by the sound
// generator). A clip is loaded once per engine and shared; loading a path with no clip behind it
// returns nullptr and logs an error line (every time it is asked for). Clips are 16-bit PCM.
// The generated clips (platform/audio/synth.h): the runner's "sounds/coin", "sounds/land",
// "sounds/bonus", "sounds/death" and "sounds/music" (a seamless loop), and the archery duel's
// "sounds/bow", "arrow_hit", "heart", "win", "lose", "jump", "happy", "angry", "hurt", "dead",
// "click" and "duel_music" (a seamless loop) (each under "sounds/").
//
// An AudioSource plays one clip at a time: play() starts its clip from the beginning, cutting off
// whatever the source was playing (a new clip given to a source and played replaces the old one).
// Changes to a playing source take effect in the audio system's pass (frame step 4, with the
// other systems' frame work), or at once where noted:
//   volume   (0..1) a change reaches the playing sound in the next pass;
//   clip     giving a playing source another clip stops it: isPlaying() is false at once, and the
//            old sound is cut off in the next pass (or by play(), which then starts the new one);
//   loop     is read by play(); a looping sound plays until stop(), a one-shot until its end.
// A source that is disabled or whose object is switched off is silent: play() does nothing, and a
// sound it was playing stops in the next pass. A destroyed source stops its sound.
//
// Time: sounds play in real time; the time scale does not slow them and a pause (time scale 0)
// does not stop them. A sound's position is the real time of the frames run since it started
// (0 in the frame it starts in); a one-shot ends in the first pass at which its clip's duration
// has passed.
//
// Late clips: a clip may be handed out before its samples are there (a browser synthesises them
// on another thread): `late` is set and `samples` is empty until the loader fills them in,
// between two frames. Played meanwhile, a looping sound waits, silent, and starts from its
// beginning in the first pass after the samples came; a one-shot is dropped (it would come out
// of place).
//
// Backends: every engine starts with the silent backend, which plays nothing but tracks every
// sound as if it did (clip, volume, loop, position), for headless runs and tests. A window run
// calls useAudioDevice() to play through the device with SDL2_mixer, one mixer channel per playing
// source; when there is no device it logs one info line and the game goes on silently. All audio
// calls are made on the engine's thread.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/object.h"

namespace sk {

class AudioBackend;  // platform/audio/backend.h: what plays the sounds

// ---- Clips ----------------------------------------------------------------------------------

class AudioClip {
  public:
    std::string name;  // the resource path it was loaded from
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved by channel
    // The gain the mix gives the clip (0..1; platform/audio/mix.h): what reaches the mixer is
    // the source's volume × this. Set by the loader for the game's clips; 1 for others.
    float mixLevel = 1;
    // The samples come later (see "Late clips" above); false for every clip once it has them.
    bool late = false;

    // Sample frames (samples per channel).
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    // Seconds the clip lasts.
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The clip at a resource path ("sounds/coin"); nullptr and an error line when there is none.
AudioClipRef loadAudioClip(Engine& engine, std::string_view path);

// ---- Sources --------------------------------------------------------------------------------

class AudioSource : public ComponentOf<AudioSource> {
  public:
    SK_COMPONENT(AudioSource)

    AudioClipRef clip;
    float volume = 1;  // 0 (silent) to 1 (full)
    bool loop = false;
    bool playOnFirstRun = false;  // plays the clip when the component first runs

    // Plays the clip from its start, cutting off what the source was playing.
    void play();
    // Stops the sound now.
    void stop();
    // True while the source plays its current clip.
    bool isPlaying() const;
    // Seconds into the clip of the playing sound (0 when silent).
    double time() const;

    void firstRun() override;
    void destroyed() override;

  private:
    friend class AudioSystem;
    // The sound this source plays, in the audio system; a copied source plays nothing.
    struct Slot {
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
        int index = -1;
        uint32_t generation = 0;
    };
    Slot slot_;
};

// ---- The audio system -----------------------------------------------------------------------

// What a playing sound is, as a test or a debug view sees it.
struct VoiceInfo {
    const AudioSource* source;
    AudioClipRef clip;
    float volume;  // as the source set it
    bool loop;
    double position;    // seconds into the clip
    int channel;        // the mixer channel (-1 on the silent backend)
    float mixerVolume;  // the volume the backend applies (0..1): volume × the clip's mixLevel
    bool mixerPlaying;  // the backend's own view of whether the sound still plays
};

class AudioSystem : public System {
  public:
    // The engine's audio system, made on first use with the silent backend.
    static AudioSystem& of(Engine& engine);

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    const char* systemName() const override { return "audio"; }
    // Applies volume and clip changes, advances positions, ends finished sounds.
    void frame(Engine& engine) override;

    // ---- Clips ----
    // The clip at a resource path, loaded on first use; nullptr and an error line when absent.
    AudioClipRef load(std::string_view path);
    // Registers a clip under a resource path (made in code; replaces a loaded one).
    void addClip(std::string path, AudioClipRef clip);
    // The folder resource paths are relative to (default: SKARVEL_ASSET_DIR).
    void setAssetDirectory(std::string dir) { assetDir_ = std::move(dir); }
    const std::string& assetDirectory() const { return assetDir_; }

    // ---- Backend ----
    // Replaces the backend; every playing sound goes on through the new one, from its start.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName() const;

    // ---- For sources ----
    void play(AudioSource& source);
    void stop(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    double position(const AudioSource& source) const;

    // ---- What plays ----
    // Every sound playing now, oldest first.
    std::vector<VoiceInfo> voices() const;
    size_t playingCount() const;

  private:
    struct Voice;
    const Voice* voiceOf(const AudioSource& source) const;
    void start(Voice& v);  // a waiting voice on the backend, from its clip's beginning
    void end(Voice& v);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::map<std::string, AudioClipRef, std::less<>> clips_;
    std::string assetDir_;
};

// Plays sound through the audio device with SDL2_mixer from now on; true when the device opened.
// Without a device it logs one info line and keeps the silent backend.
bool useAudioDevice(Engine& engine);

}  // namespace sk
