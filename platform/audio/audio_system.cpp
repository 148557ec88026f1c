// The audio system: the book of playing sounds, their pass in frame step 4, and the backend.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>

#include "platform/audio.h"
#include "platform/audio/backend.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

struct AudioSystem::Voice {
    Ref<AudioSource> source;
    AudioClipRef clip;
    float volume = 1;  // as last handed to the backend
    bool loop = false;
    double position = 0;      // seconds into the clip
    double startTime = 0;     // the engine's real time when it started
    int handle = -1;          // the backend's voice
    uint32_t generation = 0;  // tells a source's old voice from the slot's new one
    bool active = false;
    bool waiting = false;  // a looping sound of a late clip, started when its samples come
};

// ---- Internal helpers -----------------------------------------------------------------------

namespace {

float clampVolume(float v) {
    return v < 0 ? 0.f : (v > 1 ? 1.f : v);
}

// What the backend plays a source's volume at: scaled by the clip's place in the mix.
float mixed(float volume, const AudioClip& clip) {
    return clampVolume(volume) * clampVolume(clip.mixLevel);
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

AudioSystem& AudioSystem::of(Engine& engine) {
    if (auto* s = engine.system<AudioSystem>()) return *s;
    auto made = std::make_unique<AudioSystem>(engine);
    AudioSystem& ref = *made;
    engine.addSystem(std::move(made));
    return ref;
}

AudioSystem::AudioSystem(Engine& engine)
    : engine_(engine),
      backend_(makeSilentBackend()),
#ifdef SKARVEL_ASSET_DIR
      assetDir_(SKARVEL_ASSET_DIR)
#else
      assetDir_("assets")
#endif
{
    voices_.reserve(32);
}

AudioSystem::~AudioSystem() {
    for (Voice& v : voices_)
        if (v.active) end(v);
}

const char* AudioSystem::backendName() const {
    return backend_->name();
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    // Each playing voice goes on through the new backend, from its clip's beginning (a backend
    // cannot start a clip part-way), while the book keeps its place from when it started: a
    // device opened after the first frames still plays the music the scene started.
    for (Voice& v : voices_) {
        if (!v.active || v.waiting) continue;
        backend_->stop(v.handle);
        std::string error;
        v.handle = backend->start(v.clip, mixed(v.volume, *v.clip), v.loop, error);
        if (v.handle >= 0) continue;
        engine_.log.error("cannot play \"" + v.clip->name + "\" on " + backend->name() + ": " +
                          error);
        v.active = false;
        v.source = nullptr;
        v.clip.reset();
    }
    backend_ = std::move(backend);
}

void AudioSystem::frame(Engine& engine) {
    const double now = engine.time.realTime();
    for (Voice& v : voices_) {
        if (!v.active) continue;
        AudioSource* s = v.source.get();
        if (!s || !s->isActiveAndEnabled() || s->clip != v.clip) {
            end(v);  // gone, switched off, or given another clip
            continue;
        }
        if (v.waiting) {
            if (v.clip->late || v.clip->frames() == 0) continue;
            start(v);  // its samples came: from their beginning, now
            if (!v.active) continue;
        }
        if (s->volume != v.volume) {
            v.volume = s->volume;
            backend_->setVolume(v.handle, mixed(v.volume, *v.clip));
        }
        const double length = v.clip->duration();
        const double played = now - v.startTime;
        if (length <= 0 || (!v.loop && played >= length)) {
            end(v);
            continue;
        }
        v.position = v.loop ? std::fmod(played, length) : played;
        if (!backend_->playing(v.handle)) end(v);  // the mixer finished it first
    }
}

void AudioSystem::play(AudioSource& source) {
    stop(source);
    if (!source.clip) {
        engine_.log.error(source.object().name +
                          ": AudioSource.play with no clip; set its clip (loadAudioClip)");
        return;
    }
    if (!source.isActiveAndEnabled()) return;
    const bool waiting = source.clip->late;
    if (waiting && !source.loop) return;  // a one-shot of a clip still to come: dropped
    int handle = -1;
    if (!waiting) {
        std::string error;
        const float volume = mixed(source.volume, *source.clip);
        handle = backend_->start(source.clip, volume, source.loop, error);
        if (handle < 0) {
            engine_.log.error(source.object().name + ": cannot play \"" + source.clip->name +
                              "\": " + error);
            return;
        }
    }
    size_t i = 0;
    while (i < voices_.size() && voices_[i].active) ++i;
    if (i == voices_.size()) voices_.emplace_back();
    Voice& v = voices_[i];
    v.source = &source;
    v.clip = source.clip;
    v.volume = source.volume;
    v.loop = source.loop;
    v.position = 0;
    v.startTime = engine_.time.realTime();
    v.handle = handle;
    v.active = true;
    v.waiting = waiting;
    ++v.generation;
    source.slot_.index = int(i);
    source.slot_.generation = v.generation;
}

void AudioSystem::stop(AudioSource& source) {
    const Voice* v = voiceOf(source);
    if (v) end(voices_[size_t(v - voices_.data())]);
    source.slot_.index = -1;
}

bool AudioSystem::isPlaying(const AudioSource& source) const {
    const Voice* v = voiceOf(source);
    return v && v->clip == source.clip;
}

double AudioSystem::position(const AudioSource& source) const {
    const Voice* v = voiceOf(source);
    return v && v->clip == source.clip ? v->position : 0.0;
}

std::vector<VoiceInfo> AudioSystem::voices() const {
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_)
        if (v.active)
            out.push_back({v.source.raw(), v.clip, v.volume, v.loop, v.position,
                           v.waiting ? -1 : backend_->channel(v.handle),
                           v.waiting ? 0.f : backend_->appliedVolume(v.handle),
                           !v.waiting && backend_->playing(v.handle)});
    return out;
}

size_t AudioSystem::playingCount() const {
    size_t n = 0;
    for (const Voice& v : voices_) n += v.active ? 1 : 0;
    return n;
}

bool useAudioDevice(Engine& engine) {
    std::string error;
    auto backend = openMixerBackend(error);
    AudioSystem& audio = AudioSystem::of(engine);
    if (!backend) {
        engine.log.info("audio: no audio device (" + error + "); the game goes on without sound");
        return false;
    }
    audio.setBackend(std::move(backend));
    engine.log.info(std::string("audio: playing through ") + audio.backendName());
    return true;
}

// ---- Internal functions ---------------------------------------------------------------------

const AudioSystem::Voice* AudioSystem::voiceOf(const AudioSource& source) const {
    const int i = source.slot_.index;
    if (i < 0 || size_t(i) >= voices_.size()) return nullptr;
    const Voice& v = voices_[size_t(i)];
    if (!v.active || v.generation != source.slot_.generation || v.source.raw() != &source)
        return nullptr;
    return &v;
}

void AudioSystem::start(Voice& v) {
    std::string error;
    v.handle = backend_->start(v.clip, mixed(v.volume, *v.clip), v.loop, error);
    v.waiting = false;
    v.position = 0;
    v.startTime = engine_.time.realTime();
    if (v.handle >= 0) return;
    engine_.log.error("cannot play \"" + v.clip->name + "\" on " + backend_->name() + ": " + error);
    v.active = false;
    v.source = nullptr;
    v.clip.reset();
}

void AudioSystem::end(Voice& v) {
    if (!v.waiting) backend_->stop(v.handle);
    v.waiting = false;
    v.active = false;
    v.handle = -1;
    v.source = nullptr;
    v.clip.reset();
}

}  // namespace sk
