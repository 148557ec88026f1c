// The AudioSource component: plays its clip through the engine's audio system.

// ---- Includes -------------------------------------------------------------------------------
#include "platform/audio.h"

namespace sk {

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

// The audio system of the source's engine, if the source is in one and the system exists.
AudioSystem* systemOf(const AudioSource& s) {
    Engine* e = s.object().engine();
    return e ? e->system<AudioSystem>() : nullptr;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

void AudioSource::play() {
    if (Engine* e = object().engine()) AudioSystem::of(*e).play(*this);
}

void AudioSource::stop() {
    if (AudioSystem* a = systemOf(*this)) a->stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* a = systemOf(*this);
    return a && a->isPlaying(*this);
}

double AudioSource::time() const {
    const AudioSystem* a = systemOf(*this);
    return a ? a->position(*this) : 0.0;
}

void AudioSource::firstRun() {
    if (playOnFirstRun) play();
}

void AudioSource::destroyed() {
    stop();
}

}  // namespace sk
