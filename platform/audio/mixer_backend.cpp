// The SDL2_mixer backend: the audio device, one mixer channel per playing voice.
//
// Each clip becomes a mixer chunk the first time it plays (handed over as an in-memory WAV, so
// that the mixer converts it to the device's format) and is kept until the backend closes. The
// backend picks channels itself and frees one only when it is stopped, so a channel that finished
// on the audio thread is never handed to a second voice before the audio system has seen the end.

// ---- Includes -------------------------------------------------------------------------------
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/audio/backend.h"
#include "platform/audio/mixer_library.h"
#include "platform/audio/wav.h"

namespace sk {

// ---- Types ----------------------------------------------------------------------------------

namespace {

constexpr int kFirstChannels = 16;

class MixerBackend : public AudioBackend {
  public:
    explicit MixerBackend(const MixerLibrary& mix) : mix_(mix) {}

    ~MixerBackend() override {
        if (!opened_) return;
        mix_.haltChannel(-1);
        for (auto& [clip, entry] : chunks_) mix_.freeChunk(entry.chunk);
        mix_.closeAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Opens the device; false with the reason when there is none.
    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        if (mix_.openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            // The audio subsystem stays initialised, idle, until the process ends: quitting it
            // joins SDL's ALSA hotplug thread, which sleeps 100 ms between device scans, and
            // that wait would fall on the start-up of every machine without a sound device.
            return false;
        }
        used_.assign(size_t(mix_.allocateChannels(kFirstChannels)), false);
        const char* driver = SDL_GetCurrentAudioDriver();
        name_ = std::string("SDL2_mixer (") + (driver ? driver : "?") + " driver)";
        opened_ = true;
        return true;
    }

    const char* name() const override { return name_.c_str(); }

    int start(const AudioClipRef& clip, float volume, bool loop, std::string& error) override {
        Mix_Chunk* chunk = chunkFor(clip, error);
        if (!chunk) return -1;
        const int ch = freeChannel();
        mix_.volume(ch, mixerVolume(volume));
        if (mix_.playChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
            error = Mix_GetError();
            return -1;
        }
        used_[size_t(ch)] = true;
        return ch;
    }

    void stop(int ch) override {
        if (!valid(ch)) return;
        mix_.haltChannel(ch);
        used_[size_t(ch)] = false;
    }

    void setVolume(int ch, float volume) override {
        if (valid(ch)) mix_.volume(ch, mixerVolume(volume));
    }

    bool playing(int ch) const override { return valid(ch) && mix_.playing(ch) != 0; }

    float appliedVolume(int ch) const override {
        return valid(ch) ? float(mix_.volume(ch, -1)) / MIX_MAX_VOLUME : 0.f;
    }

    int channel(int ch) const override { return ch; }

  private:
    struct Entry {
        AudioClipRef clip;  // keeps the key's clip alive as long as its chunk
        Mix_Chunk* chunk;
    };

    static int mixerVolume(float v) {
        const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
        return int(std::lround(c * MIX_MAX_VOLUME));
    }

    bool valid(int ch) const { return ch >= 0 && size_t(ch) < used_.size(); }

    int freeChannel() {
        for (size_t i = 0; i < used_.size(); ++i)
            if (!used_[i]) return int(i);
        const size_t n = used_.size();
        used_.resize(size_t(mix_.allocateChannels(int(n * 2))), false);
        return int(n);
    }

    Mix_Chunk* chunkFor(const AudioClipRef& clip, std::string& error) {
        if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
        const std::vector<uint8_t> bytes = wav::encode(clip->samples.data(), clip->samples.size(),
                                                       clip->sampleRate, clip->channels);
        Mix_Chunk* chunk = mix_.loadWavRw(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
        if (!chunk) {
            error = Mix_GetError();
            return nullptr;
        }
        chunks_.emplace(clip.get(), Entry{clip, chunk});
        return chunk;
    }

    const MixerLibrary& mix_;
    bool opened_ = false;
    std::string name_ = "SDL2_mixer";
    std::vector<bool> used_;
    std::unordered_map<const AudioClip*, Entry> chunks_;
};

}  // namespace

// ---- Public functions -----------------------------------------------------------------------

std::unique_ptr<AudioBackend> openMixerBackend(std::string& error) {
    const MixerLibrary* mix = loadMixerLibrary(error);
    if (!mix) return nullptr;
    auto b = std::make_unique<MixerBackend>(*mix);
    if (!b->open(error)) return nullptr;
    return b;
}

}  // namespace sk
