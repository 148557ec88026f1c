// What plays the sounds for the audio system: the silent backend or the SDL2_mixer device.
//
// The audio system owns one backend and calls it on the engine's thread. It keeps the book of
// what plays (clip, volume, loop, position, end of a one-shot by its duration); a backend only
// starts, stops and sets the volume of voices, and says whether a voice still sounds. Voice
// handles are small integers chosen by the backend; a handle is free again once stopped.
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <memory>
#include <string>

#include "platform/audio.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts `clip` from its beginning at `volume` (0..1), looping or once; a voice handle, or -1
    // (with the reason in `error`) when it cannot play.
    virtual int start(const AudioClipRef& clip, float volume, bool loop, std::string& error) = 0;
    // Stops a voice (also one that has finished by itself) and frees its handle.
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    // Whether the voice still sounds as far as the backend knows.
    virtual bool playing(int voice) const = 0;
    // The volume the backend applies (0..1), and the mixer channel (-1 when there is none).
    virtual float appliedVolume(int voice) const = 0;
    virtual int channel(int /*voice*/) const { return -1; }
};

// ---- Functions ------------------------------------------------------------------------------

// The backend of headless runs: plays nothing, remembers each voice's volume.
std::unique_ptr<AudioBackend> makeSilentBackend();
// Opens the audio device through SDL2_mixer; nullptr with the reason when there is none.
std::unique_ptr<AudioBackend> openMixerBackend(std::string& error);

}  // namespace sk
